#!/usr/bin/env python3
"""Writes protected.cvt: a protected diary enciphered independently of the program.

Each text is Blowfish in ECB mode under the key phrase "KX4" + password + "mirolanth",
padded with n bytes of value n (1 to 8), base64 on one line; the RTF text of the k-th entry
is preceded by k blanks. The check value is the MD5 of the password. All in Windows-1252,
with the code page mark filled in as the program does.
"""
import base64
import hashlib
import os
import sys

from cryptography.hazmat.decrepit.ciphers.algorithms import Blowfish
from cryptography.hazmat.primitives.ciphers import Cipher, modes

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "tools"))
from seal_data_files import PLACEHOLDER, sealed  # noqa: E402

PASSWORD = "Wintergarten"
ENTRIES = [
    # date, lastupdate, rtf, title
    ("2025-01-03", "2025-01-04",
     r"{\rtf1\ansi\deff0 Erster Schnee im Garten. Tee am Fenster.\par }", "Schnee"),
    ("2025-02-14", "2025-02-14",
     r"{\rtf1\ansi\deff0 Gleicher Text.\par }", ""),
    ("2025-02-15", "2025-02-16",
     r"{\rtf1\ansi\deff0 Gleicher Text.\par }", "Grüße aus Köln"),
]


def encrypt(text):
    data = text.encode("cp1252")
    pad = 8 - len(data) % 8
    data += bytes([pad]) * pad
    key = ("KX4" + PASSWORD + "mirolanth").encode("cp1252")
    encryptor = Cipher(Blowfish(key), modes.ECB()).encryptor()
    return base64.b64encode(encryptor.update(data) + encryptor.finalize()).decode("ascii")


def main():
    lines = ['<?xml version="1.0"?>', '<!DOCTYPE corvessa SYSTEM "corvessa-diary.dtd">',
             PLACEHOLDER.decode("ascii"), "",
             "<corvessa>", "",
             "<encrypted>" + hashlib.md5(PASSWORD.encode("cp1252")).hexdigest() + "</encrypted>",
             ""]
    for k, (date, update, rtf, title) in enumerate(ENTRIES, start=1):
        lines += ["  <diary-record>", "    <date>%s</date>" % date,
                  "    <lastupdate>%s</lastupdate>" % update,
                  "    <RTFText>%s</RTFText>" % encrypt(" " * k + rtf)]
        if title:
            lines.append("    <title>%s</title>" % encrypt(title))
        lines += ["  </diary-record>", ""]
    lines.append("</corvessa>")
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "protected.cvt")
    with open(out, "wb") as f:
        f.write(sealed(("\r\n".join(lines) + "\r\n").encode("cp1252")))


if __name__ == "__main__":
    main()
