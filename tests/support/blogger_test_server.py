#!/usr/bin/env python3
"""A Blogger API v3 test server (Python standard library only), on 127.0.0.1.

Written from the API's public reference. Requests carry "Authorization: Bearer <token>" from
the authorization-server role (hosted_test_common: GET /auth, POST /token, refresh tokens,
/control/expire and /control/revoke) or the token given with --token; others get 401 with
{"error": {"code": 401, "message", "status": "UNAUTHENTICATED"}}. One blog, id BLOG_ID, at
"http://127.0.0.1:PORT/".

  GET    /blogger/v3/users/self/blogs
  GET    /blogger/v3/blogs/byurl?url=U
  GET    /blogger/v3/blogs/{blogId}
  GET    /blogger/v3/blogs/{blogId}/posts?status=live|draft|scheduled (repeated)&maxResults
         &pageToken&view=ADMIN|AUTHOR|READER&fetchBodies     newest first, nextPageToken
  GET    /blogger/v3/blogs/{blogId}/posts/{postId}?view
  POST   /blogger/v3/blogs/{blogId}/posts?isDraft=true|false
  PUT    /blogger/v3/blogs/{blogId}/posts/{postId}   (the whole post; labels replaced)
  PATCH  /blogger/v3/blogs/{blogId}/posts/{postId}   (only the fields sent)
  POST   /blogger/v3/blogs/{blogId}/posts/{postId}/publish[?publishDate=RFC3339]
  POST   /blogger/v3/blogs/{blogId}/posts/{postId}/revert
  DELETE /blogger/v3/blogs/{blogId}/posts/{postId}   204
  GET    /state    posts and the number of refreshes
Unknown query parameters and malformed values are 400 errors, as the real API answers them.
Prints "PORT <n>" on stdout once it listens; stops on SIGTERM.
"""
import argparse
import datetime
import threading
import urllib.parse

from hosted_test_common import Authorization, Handler, serve

SCOPE = "https://www.googleapis.com/auth/blogger"
BLOG_ID = "4242424242"
PREFIX = "/blogger/v3/"

parser = argparse.ArgumentParser()
parser.add_argument("--token", default="")
options = parser.parse_args()

lock = threading.Lock()
posts = {}
order = []
auth = Authorization(scope_required=[SCOPE])
if options.token:
    auth.static_tokens[options.token] = SCOPE


def now():
    return datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)


def stamp(moment):
    return moment.isoformat().replace("+00:00", "Z")


def parse_date(text):
    try:
        return datetime.datetime.fromisoformat(text.replace("Z", "+00:00"))
    except (ValueError, AttributeError):
        return None


def error(handler, code, message, status, reason="invalid"):
    handler.send_json(code, {"error": {"code": code, "message": message,
                                       "errors": [{"message": message, "domain": "global",
                                                   "reason": reason}],
                                       "status": status}})


class BloggerHandler(Handler):
    def route(self, method, path, query):
        if auth.handle(self, method, path, query):
            return
        if method == "GET" and path == "/state":
            with lock:
                return self.send_json(200, {"posts": [posts[i] for i in order],
                                            "refreshes": auth.refreshes})
        if not path.startswith(PREFIX):
            return error(self, 404, "Not Found", "NOT_FOUND", "notFound")
        if auth.check_bearer(self) is None:
            return error(self, 401, "Request had invalid authentication credentials. Expected "
                                    "OAuth 2 access token.", "UNAUTHENTICATED", "authError")
        parts = path[len(PREFIX):].split("/")
        if parts == ["users", "self", "blogs"] and method == "GET":
            return self.send_json(200, {"kind": "blogger#blogList", "items": [self.blog()]})
        if parts == ["blogs", "byurl"] and method == "GET":
            if not self.allowed(query, {"url", "view"}):
                return
            url = query.get("url", [""])[0]
            if url.rstrip("/") != self.base():
                return error(self, 404, "Blog not found", "NOT_FOUND", "notFound")
            return self.send_json(200, self.blog())
        if len(parts) < 2 or parts[0] != "blogs" or parts[1] != BLOG_ID:
            return error(self, 404, "Blog not found", "NOT_FOUND", "notFound")
        rest = parts[2:]
        if rest == [] and method == "GET":
            return self.send_json(200, self.blog())
        if rest == ["posts"] and method == "GET":
            return self.list(query)
        if rest == ["posts"] and method == "POST":
            return self.insert(query)
        if len(rest) >= 2 and rest[0] == "posts":
            with lock:
                post = posts.get(rest[1])
            if post is None:
                return error(self, 404, "Not Found", "NOT_FOUND", "notFound")
            if len(rest) == 2:
                if method == "GET":
                    if not self.allowed(query, {"view", "fetchBody", "fetchImages",
                                                "maxComments"}):
                        return
                    return self.send_json(200, post)
                if method in ("PUT", "PATCH"):
                    return self.update(post, method == "PUT")
                if method == "DELETE":
                    with lock:
                        del posts[post["id"]]
                        order.remove(post["id"])
                    return self.send_empty(204)
            if len(rest) == 3 and rest[2] == "publish" and method == "POST":
                if not self.allowed(query, {"publishDate"}):
                    return
                when = query.get("publishDate", [None])[0]
                moment = parse_date(when) if when else now()
                if moment is None:
                    return error(self, 400, "Invalid publishDate", "INVALID_ARGUMENT")
                with lock:
                    post["published"] = stamp(moment)
                    post["status"] = "SCHEDULED" if moment > now() else "LIVE"
                    post["updated"] = stamp(now())
                return self.send_json(200, post)
            if len(rest) == 3 and rest[2] == "revert" and method == "POST":
                with lock:
                    post["status"] = "DRAFT"
                    post["updated"] = stamp(now())
                return self.send_json(200, post)
        error(self, 404, "Not Found", "NOT_FOUND", "notFound")

    def allowed(self, query, names):
        unknown = set(query) - names
        if unknown:
            error(self, 400, "Invalid parameter: " + ", ".join(sorted(unknown)),
                  "INVALID_ARGUMENT")
            return False
        return True

    def blog(self):
        with lock:
            count = len(order)
        return {"kind": "blogger#blog", "id": BLOG_ID, "name": "Test Blogger Blog",
                "url": self.base() + "/", "posts": {"totalItems": count}}

    def list(self, query):
        if not self.allowed(query, {"status", "maxResults", "pageToken", "view", "fetchBodies",
                                    "fetchImages", "labels", "orderBy", "startDate",
                                    "endDate"}):
            return
        statuses = query.get("status", ["live"])
        if any(s not in ("live", "draft", "scheduled") for s in statuses):
            return error(self, 400, "Invalid value for status", "INVALID_ARGUMENT")
        view = query.get("view", ["READER"])[0]
        if view not in ("ADMIN", "AUTHOR", "READER"):
            return error(self, 400, "Invalid value for view", "INVALID_ARGUMENT")
        if view == "READER" and statuses != ["live"]:
            return error(self, 403, "The caller does not have permission to view drafts",
                         "PERMISSION_DENIED", "forbidden")
        try:
            limit = int(query.get("maxResults", ["10"])[0])
            start = int(query.get("pageToken", ["0"])[0] or 0)
        except ValueError:
            return error(self, 400, "Invalid pageToken or maxResults", "INVALID_ARGUMENT")
        with lock:
            chosen = [posts[i] for i in reversed(order)
                      if posts[i]["status"].lower() in statuses]
        page = chosen[start:start + limit]
        if query.get("fetchBodies", ["true"])[0] == "false":
            page = [{k: v for k, v in p.items() if k != "content"} for p in page]
        answer = {"kind": "blogger#postList", "items": page}
        if start + limit < len(chosen):
            answer["nextPageToken"] = str(start + limit)
        self.send_json(200, answer)

    def fields(self, post, body, whole):
        for name in ("title", "content"):
            if name in body:
                if not isinstance(body[name], str):
                    return name + " must be a string"
                post[name] = body[name]
            elif whole:
                post[name] = ""
        if "labels" in body:
            if not isinstance(body["labels"], list) or \
                    not all(isinstance(l, str) for l in body["labels"]):
                return "labels must be a list of strings"
            post["labels"] = list(body["labels"])
        elif whole:
            post.pop("labels", None)
        if "published" in body and post["status"] != "DRAFT":
            if parse_date(body["published"]) is None:
                return "Invalid published date"
            post["published"] = body["published"]
        return None

    def insert(self, query):
        if not self.allowed(query, {"isDraft", "fetchBody", "fetchImages"}):
            return
        body = self.read_json()
        if body is None:
            return error(self, 400, "Invalid JSON payload received.", "INVALID_ARGUMENT")
        draft = query.get("isDraft", ["false"])[0]
        if draft not in ("true", "false"):
            return error(self, 400, "Invalid value for isDraft", "INVALID_ARGUMENT")
        with lock:
            post_id = str(7000000000000000000 + len(order) + len(posts) * 7 + 1)
            post = {"kind": "blogger#post", "id": post_id, "blog": {"id": BLOG_ID},
                    "status": "DRAFT" if draft == "true" else "LIVE",
                    "url": "%s/2026/12/post-%s.html" % (self.base(), post_id),
                    "published": stamp(now()), "updated": stamp(now())}
            problem = self.fields(post, body, True)
            if problem:
                return error(self, 400, problem, "INVALID_ARGUMENT")
            posts[post_id] = post
            order.append(post_id)
        self.send_json(200, post)

    def update(self, post, whole):
        body = self.read_json()
        if body is None:
            return error(self, 400, "Invalid JSON payload received.", "INVALID_ARGUMENT")
        if whole and body.get("id") not in (None, post["id"]):
            return error(self, 400, "The post id does not match", "INVALID_ARGUMENT")
        with lock:
            changed = dict(post)
            problem = self.fields(changed, body, whole)
            if problem:
                return error(self, 400, problem, "INVALID_ARGUMENT")
            changed["updated"] = stamp(now())
            posts[post["id"]] = changed
        self.send_json(200, changed)


if __name__ == "__main__":
    serve(BloggerHandler)
