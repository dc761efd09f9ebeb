#!/usr/bin/env python3
# Writes the plain calendar fixtures in the file layout: CR LF, Windows-1252.
# protected.cvk (password "geheim": the records of every-kind.cvk) and add-protected.cvk
# (password "anders": its second and fourth record) were written once by the program's own
# writer, since their bodies are enciphered.

HEAD = '<?xml version="1.0"?>\n<!DOCTYPE corvessa SYSTEM "corvessa.dtd">\n\n<corvessa>\n\n'


def record(id, start, end, rule, text, *, icon='', group=0, category='Nicht abgelegt',
           color='#000000', special=0, priority=0, endkind='date', exceptions='',
           days_after=0, days_before=0, alarm=0, add_time=False, add_end_time=False,
           summary=''):
    lines = ['']
    if special > 0:
        lines.append(f'    <specialevent value="{special}" />')
    lines.append(f'    <id value="{id}" />')
    lines.append(f'    <icon>{icon}</icon>')
    lines.append(f'    <group value="{group}" />')
    lines.append(f'    <category>{category}</category>')
    if priority > 0:
        lines.append(f'    <priority value="{priority}" />')
    lines.append(f'    <color value="{color}" />')
    for name, (y, mo, d, h, mi, s) in (('start', start), ('end', end)):
        lines.append(f'    <{name}>')
        lines.append(f'      <date year="{y}" month="{mo}" day="{d}" />')
        lines.append(f'      <time hour="{h}" minute="{mi}" second="{s}" />')
        if name == 'end':
            if endkind == 'none':
                lines.append('      <none />')
            elif endkind != 'date':
                lines.append(f'      <occurrences value="{endkind}" />')
        lines.append(f'    </{name}>')
    lines.append('    <recurrence>')
    if exceptions:
        lines.append(f'      <exceptions>{exceptions}</exceptions>')
    lines.extend(rule)
    if days_after:
        lines.append(f'      <days_after value="{days_after}" />')
    if days_before:
        lines.append(f'      <days_before value="{days_before}" />')
    if alarm:
        lines.append(f'      <alarm_before value="{alarm}" />')
    if add_time:
        lines.append('      <add_time value="yes" />')
    if add_end_time:
        lines.append('      <add_end_time value="yes" />')
    lines.append('    </recurrence>')
    if summary:
        lines += ['    <summary>', '      ' + summary, '    </summary>']
    lines += ['    <text>', '      ' + text, '    </text>']
    return '  <record>\n' + '\n'.join(lines) + '\n  </record>\n\n'


def one(tag):
    return [f'      <{tag} />']


def weekly(value, days):
    return ([f'      <weekly value="{value}" >']
            + [f'        <weekday value="{d}" />' for d in days] + ['      </weekly>'])


def nested(outer, inner):
    return [f'      <{outer}>', f'        {inner}', f'      </{outer}>']


RECORDS = [
    record(1, (2026, 1, 10, 18, 30, 0), (2026, 1, 10, 21, 0, 0), one('none'),
           'Neujahrsempfang im Rathaus<br/>mit der Bürgermeisterin', icon='graphics/sekt.png',
           group=2, category='Termin', color='#c00000', special=1, priority=2, alarm=30,
           add_time=True, add_end_time=True, summary='Empfang'),
    record(2, (2026, 2, 13, 22, 0, 0), (2026, 2, 14, 6, 0, 0), one('overnight'),
           'Nachtzug nach Wien', category='Reise', endkind='none', add_time=True),
    record(3, (2026, 1, 1, 0, 0, 0), (2026, 1, 1, 0, 0, 0), one('always'),
           'Heute ist <start_date format="dddd" />'),
    record(4, (2026, 3, 1, 0, 0, 0), (2026, 3, 1, 0, 0, 0), one('todo'),
           'Steuererklärung abgeben', category='Aufgabe', priority=1, color='#0000ff'),
    record(5, (2026, 3, 2, 7, 15, 0), (2026, 3, 2, 7, 45, 0), ['      <daily value="2" />'],
           'Joggen &#322;&#261;ka', endkind='10', exceptions='2026-03-04|2026-03-08|',
           alarm=-5),
    record(6, (2026, 3, 2, 8, 0, 0), (2026, 3, 2, 8, 0, 0), ['      <daily value="weekday" />'],
           'Zeitung lesen', endkind='none', days_before=2, days_after=1),
    record(7, (2026, 3, 2, 19, 0, 0), (2026, 6, 30, 20, 30, 0),
           weekly(2, ['monday', 'wednesday', 'friday']),
           'Chorprobe, Stück &lt;record> üben', add_time=True),
    record(8, (2026, 1, 31, 0, 0, 0), (2026, 1, 31, 0, 0, 0),
           nested('monthly', '<monthly_exact value="1" />'), 'Miete überweisen',
           endkind='none', days_before=3, group=5),
    record(9, (2026, 1, 30, 0, 0, 0), (2026, 1, 30, 0, 0, 0),
           nested('monthly', '<monthly_variable value="1" count="last" weekday_special="friday" />'),
           'Stammtisch', endkind='24', category='Sonstiges'),
    record(10, (100, 5, 17, 0, 0, 0), (100, 5, 17, 0, 0, 0),
           nested('yearly', '<yearly_exact value="1" />'),
           'Oma Grete hat Geburtstag', group=1, category='Geburtstag', endkind='none',
           days_before=7, summary='Geburtstag: Oma Grete'),
    record(11, (2026, 5, 10, 0, 0, 0), (2026, 5, 10, 0, 0, 0),
           nested('yearly', '<yearly_variable value="1" count="second" weekday_special="sunday" />'),
           'Muttertag', endkind='none', special=1),
    record(12, (2026, 4, 1, 9, 0, 0), (2026, 4, 1, 9, 0, 0), [], 'Ohne Regel'),
]


def write(name, text):
    with open(name, 'wb') as f:
        f.write(text.replace('\n', '\r\n').encode('cp1252'))


if __name__ == '__main__':
    ALL = HEAD + '<version>2.0</version>\n\n' + ''.join(RECORDS) + '</corvessa>\n'
    write('every-kind.cvk', ALL)
    # Cut off in the middle of the fifth record.
    cut = ALL.index('Joggen')
    write('truncated.cvk', ALL[:cut])
    # The end of the third record is missing; the fourth follows.
    third = ALL.index('Heute ist')
    end3 = ALL.index('</record>', third)
    write('unclosed.cvk', ALL[:end3] + ALL[end3 + len('</record>'):])
    # The sixth record has a group too large for its field. (An id that is no 32-bit number
    # only gets a free id.)
    sixth = '<id value="6" />\n    <icon></icon>\n    <group value="0" />'
    assert ALL.count(sixth) == 1
    write('overflow.cvk', ALL.replace(sixth, sixth.replace('"0"', '"99999999999"')))
    # An address file and a text file are not calendars.
    write('address.cva', '<?xml version="1.0"?>\n<!DOCTYPE corvessa SYSTEM "corvessa-address2.dtd">\n\n'
          '<corvessa>\n\n</corvessa>\n')
    write('foreign.txt', 'Einkaufsliste: Milch, Brot, <record> Butter\n')
