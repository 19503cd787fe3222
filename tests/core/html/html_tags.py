#!/usr/bin/env python3
"""Reads HTML documents on stdin, separated by NUL characters, and writes the start tags of each
as one JSON line: [{"tag": name, "attrs": [[n, v], ...]}, ...].

An HTML parser independent of the one under test: names are lower case, values have their
character references decoded.
"""
import json
import sys
from html.parser import HTMLParser


class TagLister(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags = []

    def handle_starttag(self, tag, attrs):
        self.tags.append({"tag": tag, "attrs": [[n, v or ""] for n, v in attrs]})

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)


for document in sys.stdin.buffer.read().decode("utf-8").split("\0"):
    parser = TagLister()
    parser.feed(document)
    parser.close()
    print(json.dumps(parser.tags))
