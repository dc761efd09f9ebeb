#pragma once

// Texts for the judgement of bytes without a code page mark: German phrases of older files
// whose Windows-1252 bytes are also well-formed UTF-8, and UTF-8 texts of other languages
// that must stay UTF-8.

#include <QString>
#include <QStringList>

namespace encodingcorpus {

// The signs of Windows-1252 from 0x80 to 0xBF: punctuation, symbols, the no-break space and
// the superscripts and fractions (not its letters, controls and the soft hyphen).
inline QString signs()
{
    return QStringLiteral("€‚„…†‡ˆ‰‹‘’“”•–—˜™›\u00A0¡¢£¤¥¦§¨©«¬®¯°±²³´¶·¸¹»¼½¾¿");
}

// German phrases whose only characters above ASCII are "Ä" or "É" with a sign right after:
// the letter alone, words in capitals that end in "É", and words in capitals cut off right
// after their "Ä", as a list cuts a long title ("SPÄ…"), each with every sign, in the places
// such a word takes in a record. A sign runs on into the next letter only as a dash does
// ("Ä–Z"). In Windows-1252 every one of them is also well-formed UTF-8.
inline QStringList germanLookAlikePhrases()
{
    const QStringList words { QStringLiteral("Ä"), QStringLiteral("É"), QStringLiteral("SPÄ"),
        QStringLiteral("MÄ"), QStringLiteral("KÄ"), QStringLiteral("NÄ"), QStringLiteral("WÄ"),
        QStringLiteral("GÄ"), QStringLiteral("HÄ"), QStringLiteral("BÄ"), QStringLiteral("LÄ"),
        QStringLiteral("ZÄ"), QStringLiteral("DÄ"), QStringLiteral("FÄ"), QStringLiteral("TÄ"),
        QStringLiteral("JÄ"), QStringLiteral("SCHÄ"), QStringLiteral("STÄ"), QStringLiteral("TRÄ"),
        QStringLiteral("GRÄ"), QStringLiteral("KRÄ"), QStringLiteral("PRÄ"), QStringLiteral("SÄ"),
        QStringLiteral("VÄ"), QStringLiteral("QUÄ"), QStringLiteral("ERKLÄ"),
        QStringLiteral("VERSPÄ"), QStringLiteral("GESCHÄ"), QStringLiteral("BESTÄ"),
        QStringLiteral("CAFÉ"), QStringLiteral("PASSÉ"), QStringLiteral("EXPOSÉ"),
        QStringLiteral("ATTACHÉ"), QStringLiteral("COUPÉ"), QStringLiteral("CANAPÉ"),
        QStringLiteral("FRAPPÉ"), QStringLiteral("SOUFFLÉ"), QStringLiteral("ROSÉ"),
        QStringLiteral("CLICHÉ"), QStringLiteral("RENÉ"), QStringLiteral("ANDRÉ"),
        QStringLiteral("JOSÉ"), QStringLiteral("ABBÉ"), QStringLiteral("PLISSÉ") };
    const QStringList places { QStringLiteral("%1"), QStringLiteral("%1 "), QStringLiteral(" %1"),
        QStringLiteral("Heute %1"), QStringLiteral("%1 morgen"), QStringLiteral("Termin: %1"),
        QStringLiteral("(%1)"), QStringLiteral("\"%1\""), QStringLiteral("'%1'"),
        QStringLiteral("%1."), QStringLiteral("%1!"), QStringLiteral("%1?"),
        QStringLiteral("NEU: %1"), QStringLiteral("Ort: %1, 10 Uhr"),
        QStringLiteral("1. %1 2. Punkt"), QStringLiteral("%1\r\nZweite Zeile"),
        QStringLiteral("Treffen im %1 um 9:30"), QStringLiteral("%1 - %1"),
        QStringLiteral("%1 und %1"), QStringLiteral("Bitte %1 notieren"),
        QStringLiteral("<b>%1</b>"), QStringLiteral("%1<br/>Zeile zwei"),
        QStringLiteral("Liste: A, B, %1"), QStringLiteral("12 %1 34") };
    const QStringList dashed { QStringLiteral("%1Z"), QStringLiteral("Register %1Z"),
        QStringLiteral("%1%1"), QStringLiteral("%1NEU") };
    QStringList phrases;
    for (const QString &word : words) {
        for (const QChar sign : signs()) {
            for (const QString &place : places)
                phrases << place.arg(word + sign);
            if (sign == u'–' || sign == u'—') {
                for (const QString &place : dashed)
                    phrases << place.arg(word + sign);
            }
        }
    }
    return phrases;
}

// Texts that a text editor saves as UTF-8, each alone in a file: sentences and words of
// European languages, among them words whose only characters above ASCII are letters of
// U+0100 to U+013F, the UTF-8 bytes of "Ä" and a sign ("są" is "sÄ…").
inline QStringList foreignUtf8Texts()
{
    return {
        // Polish
        QStringLiteral("Zażółć gęślą jaźń"),
        QStringLiteral("Pchnąć w tę łódź jeża lub ośm skrzyń fig"),
        QStringLiteral("Dzień dobry, jak się masz?"),
        QStringLiteral("Spotkanie w Gdańsku o 10:00"),
        QStringLiteral("ZAŻÓŁĆ GĘŚLĄ JAŹŃ"),
        QStringLiteral("są"),
        QStringLiteral("idą"),
        QStringLiteral("mają"),
        QStringLiteral("Będę"),
        QStringLiteral("tę"),
        QStringLiteral("ręka"),
        QStringLiteral("Ćma"),
        QStringLiteral("Wąsy"),
        QStringLiteral("będą"),
        QStringLiteral("mąka"),
        QStringLiteral("pięć"),
        QStringLiteral("BĘDĘ"),
        QStringLiteral("PIĘĆ"),
        QStringLiteral("Wąsy są"),
        // Czech and Slovak
        QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy"),
        QStringLiteral("Děkuji, na shledanou"),
        QStringLiteral("čas"),
        QStringLiteral("Brno – Praha"),
        QStringLiteral("Kŕdeľ ďatľov učí koňa žrať kôru"),
        QStringLiteral("Ďakujem"),
        QStringLiteral("věc"),
        QStringLiteral("dědeček"),
        // Latvian and Lithuanian
        QStringLiteral("Glāžšķūņa rūķīši dzērumā čiepj Baha koncertflīģeļu vākus"),
        QStringLiteral("Labdien! Kā jums klājas?"),
        QStringLiteral("ēst"),
        QStringLiteral("mēs"),
        QStringLiteral("māja"),
        QStringLiteral("Rīga"),
        QStringLiteral("ģimene"),
        QStringLiteral("Jēkabs"),
        QStringLiteral("Ēna"),
        QStringLiteral("Įlinkdama fechtuotojo špaga sublykčiojusi pragręžė apvalų arbūzą"),
        QStringLiteral("Ačiū"),
        QStringLiteral("ėjo"),
        QStringLiteral("Vilnius – Kaunas"),
        // Estonian, Hungarian, Romanian
        QStringLiteral("Põdur Zagrebi tšellomängija-följetonist Ciqo külmetas kehvas garaažis"),
        QStringLiteral("Árvíztűrő tükörfúrógép"),
        QStringLiteral("Jó napot kívánok"),
        QStringLiteral("Fumegând hipnotic sașiul azvârle mreje în bălți"),
        QStringLiteral("Mulțumesc, București"),
        QStringLiteral("Brașov"),
        // Croatian, Slovenian, Serbian in Latin letters
        QStringLiteral("Gojazni đačić s biciklom drži hmelj i finu vatu u džepu nošnje"),
        QStringLiteral("Đurđevac"),
        QStringLiteral("Đakovo"),
        QStringLiteral("Šerif bo za vajo spet kuhal domače žgance"),
        // Turkish, Maltese, Esperanto
        QStringLiteral("Pijamalı hasta yağız şoföre çabucak güvendi"),
        QStringLiteral("İstanbul"),
        QStringLiteral("kadın"),
        QStringLiteral("Iğdır"),
        QStringLiteral("Teşekkürler"),
        QStringLiteral("İzmir"),
        QStringLiteral("Il-Ġimgħa t-Tajba"),
        QStringLiteral("Ħamrun"),
        QStringLiteral("Eĥoŝanĝo ĉiuĵaŭde"),
        QStringLiteral("ĉu vi parolas Esperanton?"),
        // Icelandic, French, Spanish, Portuguese
        QStringLiteral("Kæmi ný öxi hér ykist þjófum nú bæði víl og ádrepa"),
        QStringLiteral("Voix ambiguë d'un cœur qui, au zéphyr, préfère les jattes de kiwis"),
        QStringLiteral("Ça va ? « oui »"),
        QStringLiteral("CAFÉ"),
        QStringLiteral("Crème brûlée"),
        QStringLiteral("El pingüino Wenceslao hizo kilómetros bajo exhaustiva lluvia y frío"),
        QStringLiteral("¿Qué tal?"),
        QStringLiteral("España"),
        QStringLiteral("À noite, vovô Kowalsky vê o ímã cair no pé do pinguim queixoso"),
        // German as UTF-8
        QStringLiteral("Grüße aus Köln"),
        QStringLiteral("Straße"),
        QStringLiteral("Öffnungszeiten: 9–18 Uhr"),
        QStringLiteral("Übermorgen"),
        QStringLiteral("Äpfel und Birnen"),
        QStringLiteral("Ärger im Büro"),
        QStringLiteral("SPÄTER"),
        QStringLiteral("5 €"),
        QStringLiteral("20 °C"),
        QStringLiteral("„Zitat“"),
        QStringLiteral("Maß"),
        QStringLiteral("Ä–Z"),
        QStringLiteral("Viel Spaß…"),
        // Greek, Russian, Ukrainian, Vietnamese
        QStringLiteral("Ξεσκεπάζω την ψυχοφθόρα βδελυγμία"),
        QStringLiteral("Καλημέρα"),
        QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю"),
        QStringLiteral("Привет"),
        QStringLiteral("Чуєш їх, доцю, га? Кумедна ж ти, прощайся без ґольфів!"),
        QStringLiteral("Tiếng Việt"),
    };
}

} // namespace encodingcorpus
