#!/bin/sh
# Known-answer vectors for the Triple-DES and DES ciphers, computed with the openssl command
# line (independent of the client's cipher code). Run from this folder: ./make_vectors.sh
# Output: vectors.txt, one case per line, tab-separated:
#   <cipher> <key Base64> <IV Base64> <plain text hex> <cipher text Base64>
# and wrapped.b64: a longer text enciphered with the file key below, in openssl's wrapped
# Base64 (64-character lines, final line feed), with its plain text in wrapped.txt.
set -eu

hex() { xxd -p -c 10000; }
b64hex() { printf '%s' "$1" | base64 -d | hex; }

# key Base64, IV Base64, openssl cipher, output cipher label
emit() {
    label=$1 key=$2 iv=$3 cipher=$4 plain=$5
    k=$(b64hex "$key")
    v=$(b64hex "$iv" | cut -c1-16)
    ph=$(printf '%s' "$plain" | hex)
    ct=$(printf '%s' "$plain" | openssl enc "-$cipher" -K "$k" -iv "$v" -base64 -A -provider legacy -provider default)
    printf '%s\t%s\t%s\t%s\t%s\n' "$label" "$key" "$iv" "$ph" "$ct"
}

DEFKEY=Rb7pQe2WnV8kTz4cYh6mLs0dFj3gNa5u
DEFIV=Rb7pQe2WnV8=
FILEKEY=k3mNq8RtVw2yZb5dFh7jLp0sWx4cYe6g
FILEIV=Xc4vB9nM1qA=
TWOKEY=ZmVkY2JhOTg3NjU0MzIxMA==
STRKEY=Tirvexo8/3k=
STRIV=Qx4R/w8TbnKe+3Vd0HsPz7Ug

{
    for p in "" "1234567" "12345678" "Grüße, 世界" '{"urls":"http://a/;http://b/","sdkid":7}'; do
        emit 3des "$DEFKEY" "$DEFIV" des-ede3-cbc "$p"
    done
    emit 3des "$FILEKEY" "$FILEIV" des-ede3-cbc "package file text"
    emit 3des "$TWOKEY" "$FILEIV" des-ede-cbc "two-key Triple-DES"
    for p in "" "hello" "ünïcode text of 24 bytes"; do
        emit des "$STRKEY" "$STRIV" des-cbc "$p"
    done
    # Single DES whose key and IV are both the ASCII bytes of the key text "abcdefgh".
    emit des YWJjZGVmZ2g= YWJjZGVmZ2g= des-cbc "asset bundle name"
} > vectors.txt

printf '%s' '{"loginLogoImg":"logo.png","privacyDesc":"Privacy {0} text that runs long enough to wrap the Base64 lines of the file"}' > wrapped.txt
openssl enc -des-ede3-cbc -K "$(b64hex "$FILEKEY")" -iv "$(b64hex "$FILEIV")" -base64 -provider legacy -provider default \
    < wrapped.txt > wrapped.b64
