#!/usr/bin/env bash
# Makes the self-signed certificate the web request tests serve HTTPS with: valid for
# 127.0.0.1 but issued by nobody a client trusts, so a verifying client must refuse it.
set -euo pipefail
cd "$(dirname "$0")"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -keyout self-signed.key -out self-signed.crt -days 36500 \
  -subj "/CN=127.0.0.1" -addext "subjectAltName=IP:127.0.0.1"
