#!/bin/sh
# Makes the RTF fixtures of the diary tests once, by hand; the tests only read the results.
# Needs LibreOffice (libreoffice-writer-nogui), unrtf and python3; `make test` needs none.
#   - tools/rtf-fixtures/*.html are written to RTF by LibreOffice;
#   - export-tagebuch.rtf is the diary's own RTF export, written by the exchange test with
#     CORVESSA_WRITE_EXPORT=<path> (LibreOffice and unrtf both read it back to its text);
#   - for every tests/data/rtf/*.rtf the expected plain text is what `unrtf --html` reads
#     from it, its tags removed and its entities decoded (`unrtf --text` replaces every
#     character outside Latin-1 by "?", which would say nothing about them).
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/tests/data/rtf"
tmp=$(mktemp -d)
for html in "$here"/tools/rtf-fixtures/*.html; do
    soffice --headless --infilter="HTML (StarWriter)" --convert-to "rtf:Rich Text Format" \
        --outdir "$tmp" "$html" >/dev/null
    cp "$tmp/$(basename "$html" .html).rtf" "$out/"
done
rm -rf "$tmp"
for rtf in "$out"/*.rtf; do
    unrtf --html "$rtf" | python3 "$here/tools/rtf-fixtures/unrtf_text.py" >"${rtf%.rtf}.txt"
done
