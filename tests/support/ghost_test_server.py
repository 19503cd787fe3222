#!/usr/bin/env python3
"""A Ghost Admin API test server (Python standard library only), on 127.0.0.1.

Written from the Admin API's public documentation. Every request but GET site/ carries
"Authorization: Ghost <jwt>": HS256, kid = the key's id, aud = "/admin/", iat not in the future,
exp after now and at most 5 minutes after iat; anything else is 401 with an UnauthorizedError.
The Admin API key is KEY below.

  GET    /ghost/api/admin/site/                     {"site": {"title", "url", "version"}}
  GET    /ghost/api/admin/posts/?limit&page&filter  paged, with meta.pagination
  GET    /ghost/api/admin/posts/{id}/
  POST   /ghost/api/admin/posts/?source=html        201 {"posts": [post]}
  PUT    /ghost/api/admin/posts/{id}/?source=html   needs the current updated_at, else 409
                                                   UpdateCollisionError; tags are replaced
  DELETE /ghost/api/admin/posts/{id}/               204
  GET    /ghost/api/admin/tags/?limit=all
  POST   /ghost/api/admin/images/upload/            multipart "file" -> 201 {"images": [{url}]}
  POST   /control/touch/{id}    someone else edits the post (its updated_at changes)
  GET    /state                 posts, uploads and the count of refused tokens
Prints "PORT <n>" on stdout once it listens; stops on SIGTERM.
"""
import base64
import datetime
import hashlib
import hmac
import json
import threading
import time

from hosted_test_common import Handler, parse_multipart, serve

KEY_ID = "6500c0ffee0000000000beef"
KEY_SECRET = "a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90"
KEY = KEY_ID + ":" + KEY_SECRET
PREFIX = "/ghost/api/admin/"

lock = threading.Lock()
posts = {}  # id -> post
order = []  # ids, oldest first
uploads = []
refused = []
next_id = [1]


def now_iso():
    # Milliseconds and a Z, as Ghost writes them; always later than the previous one.
    stamp = datetime.datetime.now(datetime.timezone.utc)
    return stamp.strftime("%Y-%m-%dT%H:%M:%S.") + "%03dZ" % (stamp.microsecond // 1000)


def b64decode(part):
    return base64.urlsafe_b64decode(part + "=" * (-len(part) % 4))


def token_error(header):
    """Why the Authorization header is refused, or None."""
    if not header.startswith("Ghost "):
        return "Authorization header format is \"Authorization: Ghost [token]\""
    parts = header[6:].split(".")
    if len(parts) != 3:
        return "Invalid token"
    try:
        head = json.loads(b64decode(parts[0]))
        payload = json.loads(b64decode(parts[1]))
    except ValueError:
        return "Invalid token"
    if head.get("alg") != "HS256" or head.get("kid") != KEY_ID:
        return "Unknown Admin API Key"
    expected = hmac.new(bytes.fromhex(KEY_SECRET), (parts[0] + "." + parts[1]).encode("ascii"),
                        hashlib.sha256).digest()
    if not hmac.compare_digest(expected, b64decode(parts[2])):
        return "Invalid token: invalid signature"
    if payload.get("aud") != "/admin/":
        return "Invalid token: jwt audience invalid. expected: /admin/"
    iat, exp = payload.get("iat"), payload.get("exp")
    if not isinstance(iat, int) or not isinstance(exp, int):
        return "Invalid token"
    current = time.time()
    if iat > current + 5:
        return "Invalid token: iat is in the future"
    if exp <= current:
        return "Invalid token: jwt expired"
    if exp - iat > 5 * 60:
        return "Invalid token: maximum lifetime of 5 minutes exceeded"
    return None


def errors(handler, status, kind, message, context=None):
    handler.send_json(status, {"errors": [{"message": message, "context": context, "type": kind}]})


def public(handler, post):
    out = dict(post)
    out["url"] = "%s/%s/" % (handler.base(), post["slug"]) if post["status"] == "published" \
        else "%s/p/%s/" % (handler.base(), post["uuid"])
    return out


class GhostHandler(Handler):
    def route(self, method, path, query):
        if method == "GET" and path == "/state":
            with lock:
                return self.send_json(200, {"posts": [posts[i] for i in order],
                                            "uploads": uploads, "refused": refused})
        if method == "POST" and path.startswith("/control/touch/"):
            with lock:
                post = posts.get(path[len("/control/touch/"):])
                if post:
                    time.sleep(0.002)
                    post["updated_at"] = now_iso()
                    post["title"] += " (edited elsewhere)"
            return self.send_json(200 if post else 404, {"ok": bool(post)})
        if method == "GET" and path.startswith("/content/images/"):
            with lock:
                found = [u for u in uploads if u["path"] == path]
            if not found:
                return errors(self, 404, "NotFoundError", "Resource not found")
            data = bytes.fromhex(found[0]["hex"])
            self.send_response(200)
            self.send_header("Content-Type", found[0]["type"])
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            return self.wfile.write(data)
        if not path.startswith(PREFIX):
            return errors(self, 404, "NotFoundError", "Resource not found")
        rest = path[len(PREFIX):]
        if method == "GET" and rest == "site/":
            return self.send_json(200, {"site": {"title": "Test Ghost Blog",
                                                 "url": self.base() + "/", "version": "5.75"}})
        problem = token_error(self.headers.get("Authorization", ""))
        if problem:
            with lock:
                refused.append(problem)
            return errors(self, 401, "UnauthorizedError", problem)
        if rest == "posts/" and method == "GET":
            return self.browse(query)
        if rest == "posts/" and method == "POST":
            return self.add(query)
        if rest.startswith("posts/") and rest.endswith("/") and rest.count("/") == 2:
            post_id = rest[6:-1]
            if method == "GET":
                with lock:
                    post = posts.get(post_id)
                if not post:
                    return errors(self, 404, "NotFoundError", "Post not found.")
                return self.send_json(200, {"posts": [public(self, post)]})
            if method == "PUT":
                return self.edit(post_id, query)
            if method == "DELETE":
                with lock:
                    if post_id not in posts:
                        return errors(self, 404, "NotFoundError", "Post not found.")
                    del posts[post_id]
                    order.remove(post_id)
                return self.send_empty(204)
        if rest == "tags/" and method == "GET":
            with lock:
                names = {}
                for post in posts.values():
                    for tag in post["tags"]:
                        names[tag["slug"]] = tag
            return self.send_json(200, {"tags": list(names.values()),
                                        "meta": {"pagination": {"page": 1, "limit": "all",
                                                                "pages": 1,
                                                                "total": len(names),
                                                                "next": None, "prev": None}}})
        if rest == "images/upload/" and method == "POST":
            return self.upload()
        return errors(self, 404, "NotFoundError", "Resource not found")

    def browse(self, query):
        try:
            limit = int(query.get("limit", ["15"])[0])
            page = int(query.get("page", ["1"])[0])
        except ValueError:
            return errors(self, 422, "ValidationError", "Validation error, cannot list posts.")
        if limit < 1 or page < 1:
            return errors(self, 422, "ValidationError", "Validation error, cannot list posts.")
        with lock:
            everything = [posts[i] for i in reversed(order)]
        pages = max(1, -(-len(everything) // limit))
        chosen = everything[(page - 1) * limit:page * limit]
        self.send_json(200, {"posts": [public(self, p) for p in chosen],
                             "meta": {"pagination": {"page": page, "limit": limit, "pages": pages,
                                                     "total": len(everything),
                                                     "next": page + 1 if page < pages else None,
                                                     "prev": page - 1 if page > 1 else None}}})

    def fields(self, body, query, post):
        """Applies the request's post fields; returns an error text or None."""
        if query.get("source") != ["html"]:
            return "html content needs ?source=html"
        for name in ("title", "html", "custom_excerpt", "slug", "feature_image",
                     "feature_image_alt"):
            if name in body:
                if body[name] is not None and not isinstance(body[name], str):
                    return name + " must be a string"
                post[name] = body[name]
        if "status" in body:
            if body["status"] not in ("draft", "published", "scheduled"):
                return "status must be draft, published or scheduled"
            post["status"] = body["status"]
        if "published_at" in body:
            post["published_at"] = body["published_at"]
        if "tags" in body:
            tags = []
            for tag in body["tags"]:
                name = tag.get("name") if isinstance(tag, dict) else tag
                if not isinstance(name, str) or not name:
                    return "tags need a name"
                tags.append({"id": "tag-" + name, "name": name,
                             "slug": name.lower().replace(" ", "-")})
            post["tags"] = tags
        if post["status"] == "scheduled":
            when = post.get("published_at")
            if not when or when <= now_iso():
                return "A scheduled post needs a published_at in the future."
        elif post["status"] == "published" and not post.get("published_at"):
            post["published_at"] = now_iso()
        return None

    def add(self, query):
        body = self.read_json()
        if not body or not isinstance(body.get("posts"), list) or len(body["posts"]) != 1:
            return errors(self, 422, "ValidationError", "No root key ('posts') provided.")
        with lock:
            post_id = "65%022x" % next_id[0]
            next_id[0] += 1
            stamp = now_iso()
            post = {"id": post_id, "uuid": "uuid-" + post_id, "title": "", "html": "",
                    "status": "draft", "tags": [], "slug": "post-" + post_id,
                    "custom_excerpt": None, "feature_image": None, "feature_image_alt": None,
                    "published_at": None, "created_at": stamp, "updated_at": stamp}
            problem = self.fields(body["posts"][0], query, post)
            if problem:
                return errors(self, 422, "ValidationError", problem)
            if not post["title"]:
                return errors(self, 422, "ValidationError", "Value in [posts.title] cannot be blank.")
            posts[post_id] = post
            order.append(post_id)
            out = public(self, post)
        self.send_json(201, {"posts": [out]})

    def edit(self, post_id, query):
        body = self.read_json()
        if not body or not isinstance(body.get("posts"), list) or len(body["posts"]) != 1:
            return errors(self, 422, "ValidationError", "No root key ('posts') provided.")
        fields = body["posts"][0]
        with lock:
            post = posts.get(post_id)
            if not post:
                return errors(self, 404, "NotFoundError", "Post not found.")
            if "updated_at" not in fields:
                return errors(self, 422, "ValidationError",
                              "Validation (isEmpty) failed for updated_at")
            if fields["updated_at"] != post["updated_at"]:
                return errors(self, 409, "UpdateCollisionError",
                              "Saving failed! Someone else is editing this post.")
            changed = dict(post)
            problem = self.fields(fields, query, changed)
            if problem:
                return errors(self, 422, "ValidationError", problem)
            time.sleep(0.002)
            changed["updated_at"] = now_iso()
            posts[post_id] = changed
            out = public(self, changed)
        self.send_json(200, {"posts": [out]})

    def upload(self):
        fields = parse_multipart(self)
        if not fields or "file" not in fields or not fields["file"][0]:
            return errors(self, 422, "ValidationError", "Please select an image.")
        name, ctype, data = fields["file"]
        if not ctype.startswith("image/"):
            return errors(self, 415, "UnsupportedMediaTypeError",
                          "Please select a valid image.")
        with lock:
            path = "/content/images/2026/12/%d-%s" % (len(uploads) + 1, name)
            uploads.append({"path": path, "name": name, "type": ctype, "hex": data.hex(),
                            "ref": fields.get("ref", (None, None, b""))[2].decode("utf-8")})
        self.send_json(201, {"images": [{"url": self.base() + path,
                                         "ref": fields.get("ref", (None, None, b""))[2]
                                         .decode("utf-8") or None}]})


if __name__ == "__main__":
    serve(GhostHandler)
