#!/usr/bin/python3
"""Parses an e-mail file with Python's standard parser and prints what a mail
reader would show, as JSON: headers decoded, body text, attachments with
their names and contents (base64)."""
import base64
import json
import sys
from email import policy
from email.parser import BytesParser


def main():
    with open(sys.argv[1], "rb") as f:
        m = BytesParser(policy=policy.default).parse(f)
    corpo = m.get_body(preferencelist=("plain",))
    saida = {
        "from": str(m["From"]),
        "from_name": m["From"].addresses[0].display_name if m["From"] else "",
        "from_addr": m["From"].addresses[0].addr_spec if m["From"] else "",
        "to": [a.addr_spec for a in m["To"].addresses] if m["To"] else [],
        "cc": [a.addr_spec for a in m["Cc"].addresses] if m["Cc"] else [],
        "subject": str(m["Subject"]),
        "priority": str(m["X-Priority"] or ""),
        # The Date header as a mail reader reads it (ISO 8601 with its zone),
        # empty when it does not parse, with the header's own defects.
        "date": (m["Date"].datetime.isoformat()
                 if m["Date"] is not None and m["Date"].datetime is not None else ""),
        "date_defects": [type(d).__name__ for d in m["Date"].defects] if m["Date"] is not None else [],
        "content_type": m.get_content_type(),
        "body": corpo.get_content() if corpo is not None else "",
        "defects": [type(d).__name__ for d in m.defects],
        "attachments": [
            {"name": p.get_filename(), "type": p.get_content_type(),
             "data": base64.b64encode(p.get_payload(decode=True)).decode()}
            for p in m.iter_attachments()
        ],
    }
    json.dump(saida, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
