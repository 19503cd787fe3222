#!/usr/bin/env python3
"""A real WordPress on 127.0.0.1 for the publishing tests, started without system services.

Everything lives in a temporary folder: a MariaDB server (its data and socket, no network), a
document root made of the system's WordPress files (Debian's "wordpress" package) with its own
wp-config.php, and PHP's built-in web server with a router. WP_ENVIRONMENT_TYPE is "local", so
that application passwords work over plain http; one is created for the user "admin".

When WordPress answers, one JSON line goes to standard output:
  {"home": "http://127.0.0.1:PORT/", "user": "admin", "password": "...",
   "appPassword": "...", "folder": "/tmp/..."}
The script then runs until its standard input closes (or SIGTERM/SIGINT), ends every process it
started and removes its folder. A file "block-xmlrpc" in the folder makes xmlrpc.php answer 403
with a web page, as hosts that block XML-RPC do.

Options: --wordpress DIR (default /usr/share/wordpress), --keep (leave the folder).
"""

import argparse
import getpass
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

ROUTER = r"""<?php
// PHP's web server has no rewrite rules: addresses that are no file go to index.php.
$path = urldecode(parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH));
if (basename($path) === 'xmlrpc.php' && file_exists(__DIR__ . '/block-xmlrpc')) {
    http_response_code(403);
    header('Content-Type: text/html; charset=UTF-8');
    echo "<html><head><title>403 Forbidden</title></head><body><h1>Forbidden</h1></body></html>";
    return true;
}
$file = $_SERVER['DOCUMENT_ROOT'] . $path;
if ($path !== '/' && (is_file($file) || (is_dir($file) && is_file(rtrim($file, '/') . '/index.php')))) {
    return false;
}
$_SERVER['SCRIPT_NAME'] = '/index.php';
$_SERVER['SCRIPT_FILENAME'] = $_SERVER['DOCUMENT_ROOT'] . '/index.php';
$_SERVER['PHP_SELF'] = '/index.php';
require $_SERVER['DOCUMENT_ROOT'] . '/index.php';
"""

CONFIG = r"""<?php
define('DB_NAME', 'wordpress');
define('DB_USER', 'root');
define('DB_PASSWORD', '');
define('DB_HOST', 'localhost:%(socket)s');
define('DB_CHARSET', 'utf8mb4');
define('DB_COLLATE', '');
$table_prefix = 'wp_';
define('WP_HOME', '%(home)s');
define('WP_SITEURL', '%(home)s');
define('WP_CONTENT_DIR', '%(content)s');
define('WP_ENVIRONMENT_TYPE', 'local');
define('WP_DEBUG', false);
define('DISABLE_WP_CRON', true);
define('AUTOMATIC_UPDATER_DISABLED', true);
define('WP_AUTO_UPDATE_CORE', false);
define('WP_HTTP_BLOCK_EXTERNAL', true);
define('FS_METHOD', 'direct');
define('AUTH_KEY', '%(salt)s1'); define('SECURE_AUTH_KEY', '%(salt)s2');
define('LOGGED_IN_KEY', '%(salt)s3'); define('NONCE_KEY', '%(salt)s4');
define('AUTH_SALT', '%(salt)s5'); define('SECURE_AUTH_SALT', '%(salt)s6');
define('LOGGED_IN_SALT', '%(salt)s7'); define('NONCE_SALT', '%(salt)s8');
if (!defined('ABSPATH')) define('ABSPATH', __DIR__ . '/');
require_once ABSPATH . 'wp-settings.php';
"""

INSTALL = r"""<?php
define('WP_INSTALLING', true);
$_SERVER['HTTP_HOST'] = '127.0.0.1';
$_SERVER['REQUEST_URI'] = '/';
$_SERVER['SERVER_NAME'] = '127.0.0.1';
$_SERVER['SERVER_PORT'] = '80';
$db = new mysqli('localhost', 'root', '', '', 0, '%(socket)s');
$db->query('CREATE DATABASE IF NOT EXISTS wordpress CHARACTER SET utf8mb4');
$db->close();
require '%(root)s/wp-load.php';
require_once ABSPATH . 'wp-admin/includes/upgrade.php';
wp_install('Marlet Test Blog', 'admin', 'admin@example.org', false, '', '%(password)s');
update_option('permalink_structure', '/%%postname%%/');
update_option('template', 'marlet-test');
update_option('stylesheet', 'marlet-test');
update_option('timezone_string', 'UTC');
$user = get_user_by('login', 'admin');
list($app, $item) = WP_Application_Passwords::create_new_application_password(
    $user->ID, array('name' => 'Marlet tests', 'app_id' => '4f4a1b8e-0000-4000-8000-000000000001'));
echo json_encode(array('appPassword' => $app)), "\n";
"""


THEME = r"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><?php wp_head(); ?></head>
<body><?php while (have_posts()) { the_post(); the_title('<h2>', '</h2>'); } ?></body></html>
"""


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_until(check, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if check():
            return
        time.sleep(0.05)
    raise RuntimeError("%s did not start within %d seconds" % (what, seconds))


def can_connect_unix(path):
    if not os.path.exists(path):
        return False
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        try:
            s.connect(path)
            return True
        except OSError:
            return False


def can_connect_tcp(port):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        try:
            s.connect(("127.0.0.1", port))
            return True
        except OSError:
            return False


def build_root(wordpress, root, content):
    """The document root: WordPress's top-level scripts and wp-admin copied (they find their
    configuration beside the file they run from), wp-includes linked, wp-content our own."""
    os.makedirs(root)
    for name in os.listdir(wordpress):
        src = os.path.join(wordpress, name)
        if name in ("wp-config.php", "wp-content"):
            continue
        if name == "wp-admin":
            shutil.copytree(src, os.path.join(root, name), symlinks=True)
        elif os.path.isdir(src):
            os.symlink(os.path.realpath(src), os.path.join(root, name))
        elif name.endswith(".php"):
            shutil.copyfile(os.path.realpath(src), os.path.join(root, name))
    os.makedirs(os.path.join(content, "uploads"))
    os.makedirs(os.path.join(content, "plugins"))
    # A theme of our own: the page head WordPress writes (generator, EditURI and API links)
    # is what discovery reads, and the system may have no theme installed.
    theme = os.path.join(content, "themes", "marlet-test")
    os.makedirs(theme)
    with open(os.path.join(theme, "style.css"), "w") as f:
        f.write("/*\nTheme Name: Marlet Test\n*/\n")
    with open(os.path.join(theme, "index.php"), "w") as f:
        f.write(THEME)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wordpress", default="/usr/share/wordpress")
    parser.add_argument("--keep", action="store_true")
    args = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="marlet-wordpress-")
    processes = []

    def finish(*_):
        # Each server runs in a process group of its own: PHP's workers are its children.
        for p in reversed(processes):
            try:
                os.killpg(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for p in reversed(processes):
            try:
                p.wait(timeout=20)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
                p.wait()
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)

    def on_signal(signum, _frame):
        finish()
        sys.exit(128 + signum)

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)
    try:
        data = os.path.join(folder, "db")
        sock = os.path.join(folder, "mysql.sock")
        log = open(os.path.join(folder, "peer.log"), "wb")
        subprocess.run(["mariadb-install-db", "--no-defaults", "--datadir=" + data,
                        "--auth-root-authentication-method=normal", "--skip-test-db",
                        "--skip-name-resolve", "--user=" + getpass.getuser()],
                       check=True, stdout=log, stderr=subprocess.STDOUT)
        mariadb = ["mariadbd", "--no-defaults", "--datadir=" + data, "--socket=" + sock,
                   "--skip-networking", "--pid-file=" + os.path.join(folder, "mysql.pid"),
                   "--log-error=" + os.path.join(folder, "mysql.err"),
                   "--innodb-buffer-pool-size=32M", "--innodb-log-file-size=16M",
                   "--innodb-flush-log-at-trx-commit=0", "--skip-log-bin",
                   "--character-set-server=utf8mb4"]
        # The server runs as whoever runs the tests (it refuses root unless told so by name).
        mariadb.append("--user=" + getpass.getuser())
        processes.append(subprocess.Popen(mariadb, stdout=log, stderr=subprocess.STDOUT,
                                          stdin=subprocess.DEVNULL, start_new_session=True))
        wait_until(lambda: can_connect_unix(sock) or processes[0].poll() is not None, 60,
                   "MariaDB")
        if processes[0].poll() is not None:
            raise RuntimeError("MariaDB ended: " + open(os.path.join(folder, "mysql.err")).read())

        port = free_port()
        home = "http://127.0.0.1:%d/" % port
        root = os.path.join(folder, "www")
        content = os.path.join(root, "wp-content")
        build_root(args.wordpress, root, content)
        salt = os.urandom(16).hex()
        with open(os.path.join(root, "wp-config.php"), "w") as f:
            f.write(CONFIG % {"socket": sock, "home": home.rstrip("/"), "content": content,
                              "salt": salt})
        router = os.path.join(folder, "router.php")
        with open(router, "w") as f:
            f.write(ROUTER)
        password = os.urandom(12).hex()
        install = os.path.join(folder, "install.php")
        with open(install, "w") as f:
            f.write(INSTALL % {"socket": sock, "root": root, "password": password})
        result = subprocess.run(["php", install], capture_output=True, text=True, cwd=root)
        app = None
        for line in result.stdout.splitlines():
            if line.startswith("{"):
                app = json.loads(line).get("appPassword")
        if not app:
            raise RuntimeError("WordPress did not install: " + result.stdout + result.stderr)

        env = dict(os.environ, PHP_CLI_SERVER_WORKERS="4")
        processes.append(subprocess.Popen(
            ["php", "-d", "upload_max_filesize=64M", "-d", "post_max_size=64M",
             "-d", "memory_limit=256M", "-S", "127.0.0.1:%d" % port, "-t", root, router],
            stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, env=env, cwd=root,
            start_new_session=True))
        wait_until(lambda: can_connect_tcp(port) or processes[-1].poll() is not None, 30, "PHP")
        if processes[-1].poll() is not None:
            raise RuntimeError("PHP's web server ended")

        print(json.dumps({"home": home, "user": "admin", "password": password,
                          "appPassword": app, "folder": folder}), flush=True)
        # Runs until the test closes our input.
        while sys.stdin.buffer.read(4096):
            pass
    except Exception as e:  # the test shows why it could not start
        print(json.dumps({"error": str(e)}), flush=True)
        finish()
        return 1
    finish()
    return 0


if __name__ == "__main__":
    sys.exit(main())
