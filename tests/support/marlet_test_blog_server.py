#!/usr/bin/env python3
"""A small XML-RPC blog server for tests (Python standard library only), on 127.0.0.1.

It implements the Blogger, metaWeblog and MovableType methods the blog client uses, keeps its
posts in memory, and also serves a blog home page and its RSD document for discovery:

  POST /xmlrpc        the XML-RPC methods (user "alice", password "secret", blog "1")
  GET  /              home page with <meta name="generator"> (when --generator is given) and an
                      EditURI link to /rsd.xml
  GET  /plain         a page with neither
  GET  /rsd.xml       RSD document: engine "Test Engine", apis MetaWeblog then Blogger
  GET  /state         posts, deleted ids and uploads as JSON

Also metaWeblog/blogger getPost and editPost, wp.getPosts (offset paging), wp.newCategory, and
the post fields mt_keywords, mt_excerpt, wp_slug, dateCreated, date_created_gmt, post_status.

Options: --categories=struct|array  --int-ids  --generator=TEXT  --media-dir=DIR
         --cdata (strings holding "&" or "<" are answered as CDATA sections)
         --chunked (answers use chunked transfer coding)
         --delay=SECONDS (every XML-RPC answer waits that long: a slow server)
         --hold=FILE (a new or edited post is stored at once, but its answer waits until FILE
                      exists: a slow server whose pace the test decides)
         --unlisted=NAME,... (categories that posts may carry but the category lists leave out)
Prints "PORT <n>" on stdout once it listens; stops on SIGTERM.
"""
import argparse
import datetime
import hashlib
import json
import os
import re
import signal
import sys
import time
import urllib.parse
import xmlrpc.client
from xmlrpc.server import SimpleXMLRPCRequestHandler, SimpleXMLRPCServer

USER, PASSWORD, BLOG_ID = "alice", "secret", "1"

parser = argparse.ArgumentParser()
parser.add_argument("--categories", default="struct", choices=["struct", "array"])
parser.add_argument("--int-ids", action="store_true")
parser.add_argument("--generator", default="")
parser.add_argument("--media-dir", default="")
parser.add_argument("--cdata", action="store_true")
parser.add_argument("--chunked", action="store_true")
parser.add_argument("--delay", type=float, default=0.0)
parser.add_argument("--hold", default="")
parser.add_argument("--unlisted", default="")
options = parser.parse_args()

state = {"posts": [], "deleted": [], "uploads": []}
CATEGORIES = [("1", "Main Page"), ("2", "Web Design")]
FIRST_CATEGORIES = list(CATEGORIES)


def ident(n):
    return int(n) if options.int_ids else str(n)


def check(user, password):
    if user != USER or password != PASSWORD:
        raise xmlrpc.client.Fault(403, "Bad login/pass combination.")


def base_url():
    return "http://127.0.0.1:%d" % server.server_address[1]


def add_post(blog_id, title, content, categories, struct=None, publish=True):
    post_id = len(state["posts"]) + 1
    post = {"postid": str(post_id), "blogid": str(blog_id), "title": title,
            "content": content, "categories": categories,
            "date": datetime.datetime(2024, 5, 6, 10, 11, post_id % 60).isoformat(),
            "status": "publish" if publish else "draft"}
    state["posts"].append(post)
    apply_fields(post, struct or {}, publish)
    return ident(post_id)


def iso(value):
    return datetime.datetime.strptime(value.value.replace("-", ""), "%Y%m%dT%H:%M:%S").isoformat()


def apply_fields(post, struct, publish):
    for key in ("mt_keywords", "mt_excerpt", "wp_slug"):
        if key in struct:
            post[key] = struct[key]
    if "dateCreated" in struct:
        post["dateCreated"] = iso(struct["dateCreated"])
    if "date_created_gmt" in struct:
        post["date_gmt"] = iso(struct["date_created_gmt"])
        post["date"] = post["date_gmt"]
    post["status"] = "publish" if publish else "draft"
    if publish and post.get("date_gmt") and post["date_gmt"] > datetime.datetime.utcnow().isoformat():
        post["status"] = "future"
    # Categories named with a post that the blog does not have yet are created.
    for name in post["categories"]:
        if name not in [c for _, c in CATEGORIES]:
            CATEGORIES.append((str(len(CATEGORIES) + 1), name))


def hold():
    """Waits, with the post already stored, until the test creates the hold file."""
    if not options.hold:
        return
    # The test waits for this file to know that the post is stored and the answer held.
    open(options.hold + ".waiting", "w").close()
    while not os.path.exists(options.hold):
        time.sleep(0.02)


def listed_categories():
    unlisted = [n for n in options.unlisted.split(",") if n]
    return [(i, name) for i, name in CATEGORIES if name not in unlisted]


def find_post(post_id):
    for p in state["posts"]:
        if p["postid"] == str(post_id) and p["postid"] not in state["deleted"]:
            return p
    raise xmlrpc.client.Fault(404, "Invalid post ID.")


def mw_struct(p):
    out = {"dateCreated": date_of(p), "userid": ident(7), "postid": ident(p["postid"]),
           "description": p["content"], "title": p["title"],
           "link": "%s/?p=%s" % (base_url(), p["postid"]),
           "permaLink": "%s/?p=%s" % (base_url(), p["postid"]),
           "categories": p["categories"], "post_status": p["status"],
           "mt_keywords": p.get("mt_keywords", ""), "mt_excerpt": p.get("mt_excerpt", ""),
           "wp_slug": p.get("wp_slug", "")}
    if p.get("date_gmt"):
        out["date_created_gmt"] = xmlrpc.client.DateTime(
            datetime.datetime.fromisoformat(p["date_gmt"]))
    return out


def live_posts(count):
    posts = [p for p in state["posts"] if p["postid"] not in state["deleted"]]
    return list(reversed(posts))[: max(0, int(count))]


def date_of(p):
    return xmlrpc.client.DateTime(datetime.datetime.fromisoformat(p.get("dateCreated", p["date"])))


class Blog:
    # Blogger API
    def blogger_getUsersBlogs(self, appkey, user, password):
        check(user, password)
        return [{"url": base_url() + "/", "blogid": ident(BLOG_ID), "blogName": "Test Blog"}]

    def blogger_getUserInfo(self, appkey, user, password):
        check(user, password)
        return {"userid": ident(7), "firstname": "Alice", "lastname": "Example",
                "nickname": "alice", "email": "alice@example.com", "url": base_url() + "/"}

    def blogger_newPost(self, appkey, blog_id, user, password, content, publish):
        check(user, password)
        return add_post(blog_id, "", content, [])

    def blogger_deletePost(self, appkey, post_id, user, password, publish):
        check(user, password)
        if not any(p["postid"] == str(post_id) for p in state["posts"]):
            raise xmlrpc.client.Fault(404, "Sorry, no such post.")
        state["deleted"].append(str(post_id))
        return True

    def blogger_getRecentPosts(self, appkey, blog_id, user, password, count):
        check(user, password)
        return [{"dateCreated": date_of(p), "userid": ident(7), "postid": ident(p["postid"]),
                 "content": "<title>%s</title>%s" % (p["title"], p["content"])
                 if p["title"] else p["content"]} for p in live_posts(count)]

    # metaWeblog API
    def blogger_getPost(self, appkey, post_id, user, password):
        check(user, password)
        p = find_post(post_id)
        return {"dateCreated": date_of(p), "userid": ident(7), "postid": ident(p["postid"]),
                "content": "<title>%s</title>%s" % (p["title"], p["content"])
                if p["title"] else p["content"]}

    def blogger_editPost(self, appkey, post_id, user, password, content, publish):
        check(user, password)
        p = find_post(post_id)
        title, _, body = content.partition("</title>")
        if body and title.startswith("<title>"):
            p["title"], p["content"] = title[len("<title>"):], body
        else:
            p["content"] = content
        p["status"] = "publish" if publish else "draft"
        return True

    def metaWeblog_newPost(self, blog_id, user, password, content, publish):
        check(user, password)
        post_id = add_post(blog_id, content.get("title", ""), content.get("description", ""),
                           content.get("categories", []), content, publish)
        hold()
        return post_id

    def metaWeblog_getPost(self, post_id, user, password):
        check(user, password)
        return mw_struct(find_post(post_id))

    def metaWeblog_editPost(self, post_id, user, password, content, publish):
        check(user, password)
        p = find_post(post_id)
        for key, field in (("title", "title"), ("description", "content"),
                           ("categories", "categories")):
            if key in content:
                p[field] = content[key]
        apply_fields(p, content, publish)
        hold()
        return True

    def metaWeblog_getRecentPosts(self, blog_id, user, password, count):
        check(user, password)
        return [mw_struct(p) for p in live_posts(count)]

    # WordPress methods
    def wp_getPosts(self, blog_id, user, password, filter=None, fields=None):
        check(user, password)
        filter = filter or {}
        posts = [p for p in state["posts"] if p["postid"] not in state["deleted"]]
        posts.sort(key=lambda p: (p.get("dateCreated", p["date"]), int(p["postid"])), reverse=True)
        offset, number = int(filter.get("offset", 0)), int(filter.get("number", 10))
        out = []
        for p in posts[offset:offset + number]:
            item = {"post_id": str(p["postid"]), "post_title": p["title"],
                    "post_date": date_of(p), "post_status": p["status"],
                    "post_author": "7"}
            if p.get("date_gmt"):
                item["post_date_gmt"] = xmlrpc.client.DateTime(
                    datetime.datetime.fromisoformat(p["date_gmt"]))
            out.append(item)
        return out

    def wp_newCategory(self, blog_id, user, password, category):
        check(user, password)
        new_id = str(len(CATEGORIES) + 1)
        CATEGORIES.append((new_id, category["name"]))
        return int(new_id)

    def metaWeblog_getCategories(self, blog_id, user, password):
        check(user, password)
        items = [{"categoryId": ident(i), "description": name,
                  "htmlUrl": "%s/cat/%s" % (base_url(), i), "rssUrl": "%s/cat/%s/feed" % (base_url(), i)}
                 for i, name in listed_categories()]
        if options.categories == "array":
            return items
        return {name: item for (i, name), item in zip(listed_categories(), items)}

    def metaWeblog_newMediaObject(self, blog_id, user, password, media):
        check(user, password)
        data = media["bits"].data
        name = os.path.basename(media["name"]) or "upload.bin"
        if options.media_dir:
            with open(os.path.join(options.media_dir, name), "wb") as f:
                f.write(data)
        state["uploads"].append({"name": media["name"], "type": media["type"], "size": len(data),
                                 "sha1": hashlib.sha1(data).hexdigest()})
        return {"url": "%s/media/%s" % (base_url(), name)}

    # MovableType API
    def mt_getCategoryList(self, blog_id, user, password):
        check(user, password)
        return [{"categoryId": ident(i), "categoryName": name} for i, name in listed_categories()]

    def mt_getRecentPostTitles(self, blog_id, user, password, count):
        check(user, password)
        return [{"dateCreated": date_of(p), "userid": ident(7), "postid": ident(p["postid"]),
                 "title": p["title"]} for p in live_posts(count)]


STRING = re.compile(rb"<string>(.*?)</string>", re.S)


def as_cdata(answer):
    """Strings holding "&" or "<" as CDATA sections, as some servers send them."""
    def one(m):
        text = m.group(1)
        if b"&" not in text:
            return m.group(0)
        raw = text.replace(b"&lt;", b"<").replace(b"&gt;", b">").replace(b"&amp;", b"&")
        return b"<string><![CDATA[" + raw.replace(b"]]>", b"]]]]><![CDATA[>") + b"]]></string>"
    return STRING.sub(one, answer)


class Handler(SimpleXMLRPCRequestHandler):
    rpc_paths = ("/xmlrpc",)

    def do_POST(self):
        if options.delay > 0:
            time.sleep(options.delay)
        if not (options.cdata or options.chunked) or self.path not in self.rpc_paths:
            return super().do_POST()
        data = self.rfile.read(int(self.headers["content-length"]))
        answer = self.server._marshaled_dispatch(data, getattr(self, "_dispatch", None), self.path)
        if options.cdata:
            answer = as_cdata(answer)
        self.send_response(200)
        self.send_header("Content-Type", "text/xml")
        if options.chunked:
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for i in range(0, len(answer), 100):
                piece = answer[i:i + 100]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
        else:
            self.send_header("Content-Length", str(len(answer)))
            self.end_headers()
            self.wfile.write(answer)

    def log_message(self, *args):
        pass

    def do_GET(self):
        global options
        if self.path.startswith("/reset"):
            # A fresh blog with other options, so that one server serves a test's every row.
            args = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query).get("arg", [])
            options = parser.parse_args(args)
            state.update({"posts": [], "deleted": [], "uploads": []})
            CATEGORIES[:] = FIRST_CATEGORIES
            body, kind = b"{}", "application/json"
        elif self.path == "/state":
            body, kind = json.dumps(state).encode(), "application/json"
        elif self.path == "/rsd.xml":
            body = ('<?xml version="1.0" encoding="UTF-8"?>\n<rsd version="1.0">\n\t<service>\n'
                    '\t\t<engineName>Test Engine</engineName>\n\t\t<homePageLink>%s/</homePageLink>\n'
                    '\t\t<apis>\n\t\t\t<api name="MetaWeblog" preferred="true" apiLink="%s/xmlrpc" blogID="%s"/>\n'
                    '\t\t\t<api name="Blogger" preferred="false" apiLink="%s/xmlrpc" blogID="%s"/>\n'
                    '\t\t</apis>\n\t</service>\n</rsd>\n'
                    % (base_url(), base_url(), BLOG_ID, base_url(), BLOG_ID)).encode()
            kind = "text/xml"
        elif self.path in ("/", "/plain"):
            head = ""
            if self.path == "/":
                if options.generator:
                    head += '<meta name="generator" content="%s" />\n' % options.generator
                head += ('<link rel="EditURI" type="application/rsd+xml" title="RSD" href="%s/rsd.xml" />\n'
                         % base_url())
            body = ("<html><head><title>Test Blog</title>\n%s</head><body>Hello</body></html>" % head).encode()
            kind = "text/html"
        else:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


server = SimpleXMLRPCServer(("127.0.0.1", 0), requestHandler=Handler, logRequests=False,
                            allow_none=False)
blog = Blog()
for name in dir(blog):
    if not name.startswith("_"):
        server.register_function(getattr(blog, name), name.replace("_", ".", 1))

signal.signal(signal.SIGTERM, lambda *a: sys.exit(0))
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
