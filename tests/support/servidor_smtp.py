#!/usr/bin/python3
"""SMTP server for the e-mail tests, on 127.0.0.1 and a free port.

Modes: "plain" (no TLS offered), "starttls" (STARTTLS offered) and "implicit"
(TLS from the first byte). Each message received is written to the output
folder as NNN.eml with NNN.rcpt beside it (one recipient a line); every byte
the server receives (after TLS is taken off) is appended to trafego.log there.
Prints "PORTA <n>" once it listens, then serves until stdin closes.
"""
import argparse
import asyncio
import logging
import os
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Receptor:
    def __init__(self, saida, recusados):
        self.saida = saida
        self.recusados = {r.lower() for r in recusados}
        self.contagem = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.recusados:
            return "550 5.1.1 Recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.contagem += 1
        base = os.path.join(self.saida, "%03d" % self.contagem)
        with open(base + ".rcpt", "w") as f:
            f.write("\n".join(envelope.rcpt_tos) + "\n")
        with open(base + ".eml.tmp", "wb") as f:
            f.write(envelope.original_content)
        os.rename(base + ".eml.tmp", base + ".eml")
        return "250 OK"


class Autenticador:
    def __init__(self, usuario, senha):
        self.usuario = usuario.encode()
        self.senha = senha.encode()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == self.usuario
              and auth_data.password == self.senha)
        # Not handled here: the server answers 535 to a refused login.
        return AuthResult(success=ok, handled=False)


class SmtpRegistrado(SMTP):
    """Keeps a copy of everything the client sends."""

    registro = None

    def data_received(self, data):
        with open(self.registro, "ab") as f:
            f.write(data)
        super().data_received(data)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--modo", choices=["plain", "starttls", "implicit"], default="plain")
    p.add_argument("--certificado")
    p.add_argument("--chave")
    p.add_argument("--usuario", default="")
    p.add_argument("--senha", default="")
    p.add_argument("--recusar", action="append", default=[])
    p.add_argument("--saida", required=True)
    a = p.parse_args()
    # Clients that give up on purpose (refused certificates, cancels) are
    # part of the tests: keep the library's tracebacks and warnings quiet.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    warnings.simplefilter("ignore")

    contexto = None
    if a.modo != "plain":
        contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        contexto.load_cert_chain(a.certificado, a.chave)
    SmtpRegistrado.registro = os.path.join(a.saida, "trafego.log")
    open(SmtpRegistrado.registro, "wb").close()

    receptor = Receptor(a.saida, a.recusar)
    opcoes = dict(hostname="teste.local")
    if a.usuario:
        opcoes["authenticator"] = Autenticador(a.usuario, a.senha)
    if a.modo == "starttls":
        opcoes["tls_context"] = contexto
    if a.modo == "implicit":
        # The connection is TLS from the start: offer AUTH at once.
        opcoes["auth_require_tls"] = False

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    servidor = loop.run_until_complete(loop.create_server(
        lambda: SmtpRegistrado(receptor, **opcoes), "127.0.0.1", 0,
        ssl=contexto if a.modo == "implicit" else None))
    print("PORTA %d" % servidor.sockets[0].getsockname()[1], flush=True)

    fim = loop.create_future()
    loop.add_reader(sys.stdin.fileno(), lambda: fim.done() or (not sys.stdin.buffer.read1(4096) and fim.set_result(None)))
    loop.run_until_complete(fim)
    servidor.close()


if __name__ == "__main__":
    main()
