"""Shared parts of the hosted-service test servers (Python standard library only).

HTTP plumbing (JSON answers, strict request reading, multipart bodies), the server start that
prints "PORT <n>" and stops on SIGTERM, and the authorization-server role of the OAuth 2.0 and
IndieAuth flows:

  GET  /auth     authorization code request: checked strictly (response_type=code, client_id,
                 a loopback redirect_uri, state, code_challenge with S256, the scope); the test
                 plays the browser, so the user's approval is immediate: 302 to redirect_uri
                 with code, state and (IndieAuth) iss
  POST /token    grant_type=authorization_code (code, client_id, redirect_uri, code_verifier
                 checked against the challenge) or refresh_token; errors as {"error": ...}
  POST /control/expire   every access token expires now (refresh tokens stay valid)
  POST /control/revoke   every access and refresh token is revoked
  POST /control/deny     the next authorization is refused (error=access_denied)
  POST /control/wrong-state, /control/wrong-iss   the next redirect carries a wrong value
"""
import base64
import hashlib
import json
import secrets
import signal
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class Authorization:
    def __init__(self, scope_required, issuer=None, lifetime=3600):
        self.lock = threading.Lock()
        self.codes = {}
        self.access = {}  # token -> {"expires": t, "scope": ..., "client_id": ...}
        self.refresh = {}  # token -> {"scope": ..., "client_id": ...}
        self.scope_required = scope_required
        self.issuer = issuer
        self.lifetime = lifetime
        self.me = None
        self.next = set()  # one-shot behaviours: deny, wrong-state, wrong-iss
        self.refreshes = 0
        self.static_tokens = {}

    def issue(self, scope, client_id):
        access = "at-" + secrets.token_urlsafe(16)
        refresh = "rt-" + secrets.token_urlsafe(16)
        self.access[access] = {"expires": time.time() + self.lifetime, "scope": scope,
                               "client_id": client_id}
        self.refresh[refresh] = {"scope": scope, "client_id": client_id}
        answer = {"access_token": access, "token_type": "Bearer", "expires_in": self.lifetime,
                  "refresh_token": refresh, "scope": scope}
        if self.me:
            answer["me"] = self.me
        return answer

    def check_bearer(self, handler):
        """The scope string of a valid bearer token, or None."""
        header = handler.headers.get("Authorization", "")
        if not header.startswith("Bearer "):
            return None
        token = header[len("Bearer "):]
        with self.lock:
            if token in self.static_tokens:
                return self.static_tokens[token]
            entry = self.access.get(token)
            if not entry or entry["expires"] <= time.time():
                return None
            return entry["scope"]

    def handle(self, handler, method, path, query):
        """Serves the role's paths; returns False for other paths."""
        if method == "GET" and path == "/auth":
            self.authorize(handler, query)
        elif method == "POST" and path == "/token":
            self.token(handler)
        elif method == "POST" and path == "/control/expire":
            with self.lock:
                for entry in self.access.values():
                    entry["expires"] = 0
            handler.send_json(200, {"ok": True})
        elif method == "POST" and path == "/control/revoke":
            with self.lock:
                self.access.clear()
                self.refresh.clear()
                self.static_tokens.clear()
            handler.send_json(200, {"ok": True})
        elif method == "POST" and path.startswith("/control/") and path[9:] in (
                "deny", "wrong-state", "wrong-iss"):
            with self.lock:
                self.next.add(path[9:])
            handler.send_json(200, {"ok": True})
        else:
            return False
        return True

    def authorize(self, handler, query):
        def one(name):
            values = query.get(name, [])
            return values[0] if len(values) == 1 else None

        for name in ("response_type", "client_id", "redirect_uri", "state", "code_challenge",
                     "code_challenge_method", "scope"):
            if one(name) is None:
                return handler.send_json(400, {"error": "invalid_request",
                                               "error_description": "missing " + name})
        if one("response_type") != "code" or one("code_challenge_method") != "S256":
            return handler.send_json(400, {"error": "invalid_request"})
        redirect = urllib.parse.urlsplit(one("redirect_uri"))
        if redirect.scheme != "http" or redirect.hostname != "127.0.0.1" or not redirect.port:
            return handler.send_json(400, {"error": "invalid_request",
                                           "error_description": "redirect_uri must be loopback"})
        if len(one("code_challenge")) != 43:
            return handler.send_json(400, {"error": "invalid_request",
                                           "error_description": "bad code_challenge"})
        scopes = set(one("scope").split())
        if not set(self.scope_required) <= scopes:
            return handler.send_json(400, {"error": "invalid_scope"})
        if self.issuer and one("me") is None:
            return handler.send_json(400, {"error": "invalid_request",
                                           "error_description": "missing me"})
        with self.lock:
            behaviours, self.next = self.next, set()
            params = {"state": one("state")}
            if "deny" in behaviours:
                params["error"] = "access_denied"
            else:
                code = secrets.token_urlsafe(16)
                self.codes[code] = {"client_id": one("client_id"),
                                    "redirect_uri": one("redirect_uri"),
                                    "challenge": one("code_challenge"), "scope": one("scope"),
                                    "expires": time.time() + 600}
                params["code"] = code
            if "wrong-state" in behaviours:
                params["state"] = "not-" + params["state"]
            if self.issuer:
                params["iss"] = "http://evil.invalid/" if "wrong-iss" in behaviours \
                    else self.issuer
        location = one("redirect_uri") + ("&" if redirect.query else "?") + \
            urllib.parse.urlencode(params)
        handler.send_response(302)
        handler.send_header("Location", location)
        handler.send_header("Content-Length", "0")
        handler.end_headers()

    def token(self, handler):
        if not handler.headers.get("Content-Type", "").startswith(
                "application/x-www-form-urlencoded"):
            return handler.send_json(400, {"error": "invalid_request",
                                           "error_description": "form encoding required"})
        form = urllib.parse.parse_qs(handler.read_body().decode("ascii"), keep_blank_values=True)
        get = lambda name: (form.get(name) or [None])[0]
        grant = get("grant_type")
        with self.lock:
            if grant == "authorization_code":
                entry = self.codes.pop(get("code") or "", None)
                if not entry or entry["expires"] < time.time():
                    return handler.send_json(400, {"error": "invalid_grant",
                                                   "error_description": "unknown code"})
                if get("client_id") != entry["client_id"] or \
                        get("redirect_uri") != entry["redirect_uri"]:
                    return handler.send_json(400, {"error": "invalid_grant",
                                                   "error_description": "client mismatch"})
                verifier = get("code_verifier") or ""
                digest = base64.urlsafe_b64encode(
                    hashlib.sha256(verifier.encode("ascii")).digest()).rstrip(b"=").decode()
                if not 43 <= len(verifier) <= 128 or digest != entry["challenge"]:
                    return handler.send_json(400, {"error": "invalid_grant",
                                                   "error_description": "code_verifier"})
                return handler.send_json(200, self.issue(entry["scope"], entry["client_id"]))
            if grant == "refresh_token":
                entry = self.refresh.get(get("refresh_token") or "")
                if not entry:
                    return handler.send_json(400, {
                        "error": "invalid_grant",
                        "error_description": "Token has been expired or revoked."})
                if get("client_id") != entry["client_id"]:
                    return handler.send_json(400, {"error": "invalid_client"})
                self.refreshes += 1
                answer = self.issue(entry["scope"], entry["client_id"])
                # The refresh token stays: a refresh answer without one keeps the old.
                del self.refresh[answer.pop("refresh_token")]
                return handler.send_json(200, answer)
        return handler.send_json(400, {"error": "unsupported_grant_type"})


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def read_json(self):
        if not self.headers.get("Content-Type", "").startswith("application/json"):
            return None
        try:
            value = json.loads(self.read_body().decode("utf-8"))
        except (ValueError, UnicodeDecodeError):
            return None
        return value if isinstance(value, dict) else None

    def send_json(self, status, value, headers=()):
        body = json.dumps(value, ensure_ascii=False).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        for name, content in headers:
            self.send_header(name, content)
        self.end_headers()
        self.wfile.write(body)

    def send_empty(self, status, headers=()):
        self.send_response(status)
        self.send_header("Content-Length", "0")
        for name, content in headers:
            self.send_header(name, content)
        self.end_headers()

    def base(self):
        return "http://127.0.0.1:%d" % self.server.server_address[1]

    def split(self):
        parts = urllib.parse.urlsplit(self.path)
        return parts.path, urllib.parse.parse_qs(parts.query, keep_blank_values=True)

    def do_GET(self):
        self.dispatch("GET")

    def do_POST(self):
        self.dispatch("POST")

    def do_PUT(self):
        self.dispatch("PUT")

    def do_PATCH(self):
        self.dispatch("PATCH")

    def do_DELETE(self):
        self.dispatch("DELETE")

    def dispatch(self, method):
        path, query = self.split()
        try:
            self.route(method, path, query)
        except Exception as error:  # a fault in the server shows in the test's output
            print("server error:", repr(error), file=sys.stderr, flush=True)
            self.send_json(500, {"error": "server_error", "error_description": repr(error)})


def parse_multipart(handler):
    """{field: (filename or None, content type, bytes)} of a multipart/form-data body."""
    content_type = handler.headers.get("Content-Type", "")
    if not content_type.startswith("multipart/form-data"):
        return None
    boundary = None
    for part in content_type.split(";")[1:]:
        name, _, value = part.strip().partition("=")
        if name == "boundary":
            boundary = value.strip('"').encode("latin-1")
    if not boundary:
        return None
    body = handler.read_body()
    fields = {}
    for chunk in body.split(b"--" + boundary)[1:]:
        if chunk.startswith(b"--"):
            break
        head, _, data = chunk.partition(b"\r\n\r\n")
        data = data[:-2] if data.endswith(b"\r\n") else data
        disposition = {}
        ctype = "text/plain"
        for line in head.decode("utf-8").split("\r\n"):
            key, _, value = line.partition(":")
            if key.lower() == "content-disposition":
                for item in value.split(";")[1:]:
                    k, _, v = item.strip().partition("=")
                    disposition[k] = v.strip('"')
            elif key.lower() == "content-type":
                ctype = value.strip()
        if "name" in disposition:
            fields[disposition["name"]] = (disposition.get("filename"), ctype, data)
    return fields


def serve(handler_class, setup=None):
    server = ThreadingHTTPServer(("127.0.0.1", 0), handler_class)
    server.daemon_threads = True
    if setup:
        setup(server)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()
