#!/usr/bin/env python3
"""A Micropub and IndieAuth test server (Python standard library only), on 127.0.0.1.

Written from the W3C Micropub Recommendation and the IndieAuth Living Standard. The user's
address is "/" (me = http://127.0.0.1:PORT/); its page names the endpoints:

  GET  /               Link header rel="micropub"; <link rel="indieauth-metadata"> (with
                       --legacy-links: rel="authorization_endpoint" and rel="token_endpoint"
                       elements instead of the metadata)
  GET  /.well-known/oauth-authorization-server   issuer, endpoints, code_challenge_methods
  GET  /auth, POST /token   the authorization-server role (hosted_test_common), with iss
  GET  /micropub?q=config   media-endpoint and syndicate-to
  GET  /micropub?q=source&url=U[&properties[]=...]   one post; q=source&limit&offset lists
  GET  /micropub?q=category
  POST /micropub       JSON h-entry create (201 + Location), or the form-encoded baseline;
                       {"action": "update", "url", "replace", "add", "delete"} (204);
                       {"action": "delete"|"undelete", "url"} (204). Scopes: create, update,
                       delete, media; a missing one is 403 insufficient_scope
  POST /media          multipart "file" -> 201 + Location
  GET  /state          posts, deleted posts and uploads
Options: --legacy-links  --no-media (q=config names no media endpoint)
         --token T (a bearer token with every scope, as if issued elsewhere)
Prints "PORT <n>" on stdout once it listens; stops on SIGTERM.
"""
import argparse
import json
import threading
import urllib.parse

from hosted_test_common import Authorization, Handler, parse_multipart, serve

parser = argparse.ArgumentParser()
parser.add_argument("--legacy-links", action="store_true")
parser.add_argument("--no-media", action="store_true")
parser.add_argument("--token", default="")
options = parser.parse_args()

lock = threading.Lock()
posts = {}  # url -> {"type": [...], "properties": {...}, "deleted": bool}
order = []
uploads = []
auth = Authorization(scope_required=["create"])
if options.token:
    auth.static_tokens[options.token] = "create update delete media"


def insufficient(handler, scope, needed):
    if needed not in scope.split():
        handler.send_json(403, {"error": "insufficient_scope",
                                "error_description": "the token lacks the %s scope" % needed})
        return True
    return False


def valid_properties(props):
    if not isinstance(props, dict):
        return False
    return all(isinstance(v, list) for v in props.values())


class MicropubHandler(Handler):
    def route(self, method, path, query):
        if auth.issuer is None:
            auth.issuer = self.base() + "/"
            auth.me = self.base() + "/"
        if auth.handle(self, method, path, query):
            return
        if method == "GET" and path == "/":
            return self.home()
        if method == "GET" and path == "/.well-known/oauth-authorization-server":
            return self.send_json(200, {
                "issuer": self.base() + "/",
                "authorization_endpoint": self.base() + "/auth",
                "token_endpoint": self.base() + "/token",
                "code_challenge_methods_supported": ["S256"],
                "scopes_supported": ["create", "update", "delete", "media"]})
        if method == "GET" and path == "/state":
            with lock:
                return self.send_json(200, {"posts": [dict(posts[u], url=u) for u in order],
                                            "uploads": uploads, "refreshes": auth.refreshes})
        if path in ("/micropub", "/media"):
            scope = auth.check_bearer(self)
            if scope is None:
                return self.send_json(401, {"error": "unauthorized",
                                            "error_description": "no valid access token"})
            if path == "/media" and method == "POST":
                return self.media(scope)
            if path == "/micropub" and method == "GET":
                return self.query(query)
            if path == "/micropub" and method == "POST":
                return self.post(scope)
        self.send_json(404, {"error": "not_found"})

    def home(self):
        if options.legacy_links:
            links = ('<link rel="authorization_endpoint" href="/auth">'
                     '<link rel="token_endpoint" href="%s/token">' % self.base())
        else:
            links = '<link rel="indieauth-metadata" href="/.well-known/oauth-authorization-server">'
        body = ("<!doctype html><html><head><title>me</title>%s</head>"
                "<body><a rel=\"me\" href=\"/\">me</a></body></html>" % links).encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Link", '<%s/micropub>; rel="micropub"' % self.base())
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def query(self, query):
        q = query.get("q", [None])[0]
        if q == "config":
            config = {"syndicate-to": [{"uid": "https://social.example/", "name": "Social"}]}
            if not options.no_media:
                config["media-endpoint"] = self.base() + "/media"
            return self.send_json(200, config)
        if q == "category":
            with lock:
                names = sorted({c for u in order if not posts[u]["deleted"]
                                for c in posts[u]["properties"].get("category", [])})
            return self.send_json(200, {"categories": names})
        if q == "source":
            with lock:
                if "url" in query:
                    post = posts.get(query["url"][0])
                    if not post or post["deleted"]:
                        return self.send_json(400, {"error": "invalid_request",
                                                    "error_description": "no such post"})
                    return self.send_json(200, {"type": post["type"],
                                                "properties": post["properties"]})
                live = [u for u in reversed(order) if not posts[u]["deleted"]]
                offset = int(query.get("offset", ["0"])[0])
                limit = int(query.get("limit", ["20"])[0])
                items = [{"type": posts[u]["type"],
                          "properties": dict(posts[u]["properties"], url=[u])}
                         for u in live[offset:offset + limit]]
            return self.send_json(200, {"items": items})
        self.send_json(400, {"error": "invalid_request", "error_description": "unknown q"})

    def post(self, scope):
        ctype = self.headers.get("Content-Type", "")
        if ctype.startswith("application/x-www-form-urlencoded"):
            form = urllib.parse.parse_qs(self.read_body().decode("utf-8"))
            if form.get("h") != ["entry"]:
                return self.send_json(400, {"error": "invalid_request"})
            props = {}
            for key, values in form.items():
                if key != "h" and not key.startswith("mp-"):
                    props[key[:-2] if key.endswith("[]") else key] = values
            return self.create(scope, {"type": ["h-entry"], "properties": props})
        body = self.read_json()
        if body is None:
            return self.send_json(400, {"error": "invalid_request",
                                        "error_description": "JSON or form encoding required"})
        action = body.get("action")
        if action is None:
            return self.create(scope, body)
        url = body.get("url")
        with lock:
            post = posts.get(url)
            if post is None:
                return self.send_json(400, {"error": "invalid_request",
                                            "error_description": "no post at url"})
            if action in ("delete", "undelete"):
                if insufficient(self, scope, "delete"):
                    return
                post["deleted"] = action == "delete"
                return self.send_empty(204)
            if action != "update":
                return self.send_json(400, {"error": "invalid_request"})
            if insufficient(self, scope, "update"):
                return
            props = post["properties"]
            replace, add, delete = body.get("replace", {}), body.get("add", {}), \
                body.get("delete", [])
            if not valid_properties(replace) or not valid_properties(add) or \
                    not isinstance(delete, (list, dict)):
                return self.send_json(400, {"error": "invalid_request",
                                            "error_description": "malformed update"})
            for key, values in replace.items():
                props[key] = values
            for key, values in add.items():
                props.setdefault(key, []).extend(values)
            if isinstance(delete, list):
                for key in delete:
                    props.pop(key, None)
            else:
                if not valid_properties(delete):
                    return self.send_json(400, {"error": "invalid_request"})
                for key, values in delete.items():
                    props[key] = [v for v in props.get(key, []) if v not in values]
                    if not props[key]:
                        del props[key]
        self.send_empty(204)

    def create(self, scope, entry):
        if insufficient(self, scope, "create"):
            return
        if entry.get("type") != ["h-entry"] or not valid_properties(entry.get("properties")):
            return self.send_json(400, {"error": "invalid_request",
                                        "error_description": "an h-entry is required"})
        props = entry["properties"]
        content = props.get("content", [])
        if not content or not all(isinstance(c, str) or (isinstance(c, dict) and "html" in c)
                                  for c in content):
            return self.send_json(400, {"error": "invalid_request",
                                        "error_description": "content is required"})
        with lock:
            url = "%s/posts/%d" % (self.base(), len(order) + 1)
            posts[url] = {"type": ["h-entry"], "properties": props, "deleted": False}
            order.append(url)
        self.send_empty(201, [("Location", url)])

    def media(self, scope):
        if insufficient(self, scope, "media"):
            return
        fields = parse_multipart(self)
        if not fields or "file" not in fields:
            return self.send_json(400, {"error": "invalid_request",
                                        "error_description": "a file part is required"})
        name, ctype, data = fields["file"]
        with lock:
            url = "%s/media/files/%d-%s" % (self.base(), len(uploads) + 1,
                                             urllib.parse.quote(name or "file"))
            uploads.append({"url": url, "name": name, "type": ctype, "size": len(data)})
        self.send_empty(201, [("Location", url)])


if __name__ == "__main__":
    serve(MicropubHandler)
