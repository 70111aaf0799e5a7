#!/usr/bin/python3
"""Loopback FTP server for the FTP client tests.

Makes a throw-away CA and a server certificate for 127.0.0.1 (the CA goes to --ca-out so the
client can trust it), serves --root to one account on 127.0.0.1 at a free port, prints
"PORT <n>" once listening and runs until killed. With --plain it speaks clear-text FTP only.
"""
import argparse
import os
import sys

from OpenSSL import crypto
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


def make_certificates(folder):
    def key():
        k = crypto.PKey()
        k.generate_key(crypto.TYPE_RSA, 2048)
        return k

    def certificate(name, serial, public_key, issuer, signing_key, extensions):
        cert = crypto.X509()
        cert.set_version(2)
        cert.get_subject().CN = name
        cert.set_serial_number(serial)
        cert.gmtime_adj_notBefore(-3600)
        cert.gmtime_adj_notAfter(86400)
        cert.set_issuer(issuer or cert.get_subject())
        cert.set_pubkey(public_key)
        cert.add_extensions(extensions)
        cert.sign(signing_key, "sha256")
        return cert

    ca_key = key()
    ca = certificate("Loopback test CA", 1, ca_key, None, ca_key, [
        crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE"),
        crypto.X509Extension(b"keyUsage", True, b"keyCertSign, cRLSign"),
    ])
    server_key = key()
    server = certificate("127.0.0.1", 2, server_key, ca.get_subject(), ca_key, [
        crypto.X509Extension(b"subjectAltName", False, b"IP:127.0.0.1, DNS:localhost"),
        crypto.X509Extension(b"extendedKeyUsage", False, b"serverAuth"),
    ])

    pem = os.path.join(folder, "server.pem")
    with open(pem, "wb") as f:
        f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, server))
        f.write(crypto.dump_privatekey(crypto.FILETYPE_PEM, server_key))
    return pem, crypto.dump_certificate(crypto.FILETYPE_PEM, ca)


class DataHandler(TLS_DTPHandler):
    # A client in passive mode opens the data connection before it sends the transfer command;
    # the plain handler closes a connection that is not yet receiving, which drops the TLS
    # handshake in flight. Stay readable until the handshake is done.
    def readable(self):
        return True if self._ssl_accepting else super().readable()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--ca-out", required=True)
    parser.add_argument("--plain", action="store_true")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmw")
    if args.plain:
        handler = FTPHandler
    else:
        pem, ca_pem = make_certificates(os.path.dirname(os.path.abspath(args.ca_out)))
        with open(args.ca_out, "wb") as f:
            f.write(ca_pem)
        handler = TLS_FTPHandler
        handler.certfile = pem
        handler.dtp_handler = DataHandler
        handler.tls_control_required = True
        handler.tls_data_required = True
    handler.authorizer = authorizer
    handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), handler)
    server.max_cons = 32
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
