#!/usr/bin/python3
# Turns the layers_data of an exchange file back into the layer block with hashlib and
# python3-cryptography alone, following the key scheme of the exporter. argv: the exchange file,
# the output file for the block. Exit 0 when the block was recovered, 1 when not, 2 when
# python3-cryptography is missing.
import base64
import hashlib
import re
import sys

try:
    from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
except ImportError:
    sys.exit(2)

text = open(sys.argv[1], encoding="utf-8").read()


def number(name):
    return int(re.search(r'\b%s="(-?\d+)"' % name, text).group(1))


mat_f, mat_c = number("mat_f"), number("mat_c")
i, j, x, y = number("i"), number("j"), number("x"), number("y")
d1 = number("d1")
d2 = base64.b64decode(re.search(r'd2="([^"]*)"', text).group(1))

first = hashlib.pbkdf2_hmac("sha256", (str(x) + str(y)).encode(), (str(i) + str(mat_f)).encode(), 4096, 32)
# The digest read as a zero-terminated text.
password = hashlib.sha256(first).digest().split(b"\0")[0]
key = hashlib.pbkdf2_hmac("sha256", password, (str(y) + str(i)).encode(), 2048, 32)

iv, body = d2[:16], d2[16:-32]
decryptor = Cipher(algorithms.AES(key), modes.CTR(iv)).decryptor()
block = (decryptor.update(body) + decryptor.finalize())[:d1]
open(sys.argv[2], "wb").write(block)
sys.exit(0 if block.startswith(b'<xml version="1.0" encoding="UTF-8">\n<pages current="0">') else 1)
