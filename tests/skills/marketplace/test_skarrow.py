"""harbex.skills.marketplace.skarrow against a local HTTP marketplace on
127.0.0.1, with real ZIP packages and real folders."""
import fcntl
import functools
import io
import json
import logging
import os
import signal
import struct
import subprocess
import sys
import time
import zipfile
import zlib

import pytest
from starlette.applications import Starlette
from starlette.responses import JSONResponse, RedirectResponse, Response, StreamingResponse
from starlette.routing import Route

from fixtures.http_backend import serve_asgi
from harbex.skills.marketplace import skarrow as sk


def zip_bytes(entries, compression=zipfile.ZIP_STORED):
    """entries: (name, data) or (name, data, mode) with mode the Unix file type and permissions."""
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w") as zf:
        for name, data, *mode in entries:
            info = zipfile.ZipInfo(name)
            info.compress_type = compression
            if mode:
                info.external_attr = mode[0] << 16
            zf.writestr(info, data)
    return buf.getvalue()


MiB = 1 << 20


@functools.lru_cache(maxsize=None)
def deflated_zeros(size):
    packer, crc, chunk = zlib.compressobj(9, zlib.DEFLATED, -15), 0, bytes(MiB)
    parts = []
    for start in range(0, size, MiB):
        piece = chunk[:min(MiB, size - start)]
        parts.append(packer.compress(piece))
        crc = zlib.crc32(piece, crc)
    return b"".join(parts) + packer.flush(), crc


def deflated_zip(entries):
    """A real ZIP of deflated entries (name, data), data given as bytes or as
    a number of zero bytes, each size compressed once: packages that unpack
    to far more than they weigh, made in a fraction of a second."""
    body, directory = bytearray(), bytearray()
    for name, data in entries:
        if isinstance(data, int):
            (packed, crc), size = deflated_zeros(data), data
        else:
            packer = zlib.compressobj(9, zlib.DEFLATED, -15)
            packed, crc, size = packer.compress(data) + packer.flush(), zlib.crc32(data), len(data)
        raw = name.encode()
        directory += struct.pack("<4s6H3L5H2L", b"PK\1\2", 20, 20, 0, 8, 0, 0x21, crc, len(packed), size, len(raw),
                                 0, 0, 0, 0, 0, len(body)) + raw
        body += struct.pack("<4s5H3L2H", b"PK\3\4", 20, 0, 8, 0, 0x21, crc, len(packed), size, len(raw), 0) + raw + packed
    count = min(len(entries), 0xFFFF)  # zipfile reads the directory, not this count
    end = struct.pack("<4s4H2LH", b"PK\5\6", 0, 0, count, count, len(directory), len(body), 0)
    return bytes(body + directory + end)


@pytest.fixture
def home(tmp_path, monkeypatch):
    monkeypatch.setenv("HOME", str(tmp_path / "home"))
    (tmp_path / "home").mkdir()
    return tmp_path / "home"


def store(home):
    return home / ".harbex" / "skills"


# ------------------------------------------------------------ identifiers


@pytest.mark.parametrize("identifier, expected", [
    ("alice@zell-query", ("alice", "zell-query")),
    (" alice @ my.skill ", (" alice ", " my.skill ")),
    ("用户@数据查询", ("用户", "数据查询")),
    # hidden names that no sweep takes for its own
    ("a@.hidden", ("a", ".hidden")),
    ("a@.s.new-short", ("a", ".s.new-short")),
    ("a@s.new-abcdefgh1234", ("a", "s.new-abcdefgh1234")),
])
def test_parse_identifier(identifier, expected):
    assert sk._parse_identifier(identifier) == expected


@pytest.mark.parametrize("identifier, message", [
    ("alice", "无效的 Skill 标识符: 'alice'，应为 username@skill_name 格式"),
    ("", "无效的 Skill 标识符: ''，应为 username@skill_name 格式"),
    ("a@@b", "无效的 Skill 标识符: 'a@@b'，应为 username@skill_name 格式"),
    ("a@b@c", "无效的 Skill 标识符: 'a@b@c'，应为 username@skill_name 格式"),
    ("@skill", "标识符格式错误: '@skill'"),
    ("alice@", "标识符格式错误: 'alice@'"),
    ("alice@..", "标识符格式错误: 'alice@..'"),
    ("alice@.", "标识符格式错误: 'alice@.'"),
    ("alice@../etc", "标识符格式错误: 'alice@../etc'"),
    ("alice@a\\b", "标识符格式错误: 'alice@a\\\\b'"),
    ("o'neil@x/y", "标识符格式错误: \"o'neil@x/y\""),
    ("o'n\"eil@x/y\t", "标识符格式错误: 'o\\'n\"eil@x/y\\t'"),
    # control and bidirectional formatting characters never name a folder
    ("alice@a\nb", "标识符格式错误: 'alice@a\\nb'"),
    ("alice@x\u202egnp.exe", "标识符格式错误: 'alice@x\\u202egnp.exe'"),
    # shaped like another skill's staging folder or lock file
    ("alice@.s.new-abcdefgh1234", "标识符格式错误: 'alice@.s.new-abcdefgh1234'"),
    ("alice@.s.new-k3j2h1g0.old", "标识符格式错误: 'alice@.s.new-k3j2h1g0.old'"),
    ("alice@.my.skill.lock-abcdefgh", "标识符格式错误: 'alice@.my.skill.lock-abcdefgh'"),
])
def test_parse_identifier_refusals(identifier, message):
    with pytest.raises(ValueError) as raised:
        sk._parse_identifier(identifier)
    assert str(raised.value) == message


def test_type_errors():
    for call in (lambda: sk._parse_identifier(b"a@b"), lambda: sk._download_skill_file(None, "x"),
                 lambda: sk._build_skill_dir("s", "text", "1"), lambda: sk._build_skill_dir("s", b"", None)):
        with pytest.raises(TypeError):
            call()


# ------------------------------------------------------------ folder builder


def test_build_markdown_and_version_record(home):
    for content in (b"# Skill\n", b"", b"PK\x03", zip_bytes([])):
        folder = sk._build_skill_dir("zell-dataset-query", content, "1.0.0")
        assert folder == store(home) / "zell-dataset-query"
        assert (folder / "SKILL.md").read_bytes() == content
        assert (folder / "data" / "VERSION.json").read_bytes() == b'{"version": "1.0.0", "name": "zell-dataset-query"}'
    folder = sk._build_skill_dir("数据查询", b"x", "")
    assert (folder / "data" / "VERSION.json").read_text("utf-8") == '{"version": "", "name": "数据查询"}'
    for bad in ("..", "a/b", "", "a\\b"):
        with pytest.raises(ValueError):
            sk._build_skill_dir(bad, b"x", "1")
    assert sorted(p.name for p in store(home).iterdir()) == ["zell-dataset-query", "数据查询"]


def test_build_archive_entries_stay_inside(home, tmp_path):
    outside = tmp_path / "outside.txt"
    package = zip_bytes([
        ("SKILL.md", b"doc"),
        ("../../escape.txt", b"dots"),
        ("/abs/path.txt", b"absolute"),
        ("win\\..\\..\\back.txt", b"backslash"),
        ("C:/drive.txt", b"drive"),
        ("a/./b/c.txt", b"dot"),
        ("empty/", b""),
        ("link", str(outside).encode(), 0o120777),
        ("data/VERSION.json", b"{}"),
        ("data/extra.txt", b"kept"),
    ])
    folder = sk._build_skill_dir("s", package, "2.0")
    files = sorted(str(p.relative_to(folder)) for p in folder.rglob("*"))
    assert files == ["SKILL.md", "a", "a/b", "a/b/c.txt", "abs", "abs/path.txt", "data", "data/VERSION.json",
                     "data/extra.txt", "drive.txt", "empty", "escape.txt", "link", "win", "win/back.txt"]
    assert (folder / "escape.txt").read_bytes() == b"dots" and not outside.exists()
    # A link entry is a regular file holding the link's stored target text.
    assert (folder / "link").read_bytes() == str(outside).encode()
    assert json.loads((folder / "data" / "VERSION.json").read_text()) == {"version": "2.0", "name": "s"}
    assert not any(p.is_symlink() for p in folder.rglob("*"))


def test_build_never_writes_through_links(home, tmp_path):
    victim = tmp_path / "victim"
    victim.mkdir()
    (victim / "SKILL.md").write_text("mine")
    folder = sk._build_skill_dir("s", b"old", "1")
    (folder / "keep.txt").write_text("stays")
    os.symlink(victim / "SKILL.md", folder / "SKILL.md.tmp")
    (folder / "SKILL.md").unlink()
    os.symlink(victim / "SKILL.md", folder / "SKILL.md")
    os.symlink(victim, folder / "sub")
    sk._build_skill_dir("s", zip_bytes([("SKILL.md", b"new"), ("sub/x.txt", b"x")]), "2")
    assert (victim / "SKILL.md").read_text() == "mine" and not (victim / "x.txt").exists()
    assert (folder / "SKILL.md").read_bytes() == b"new" and not (folder / "SKILL.md").is_symlink()
    assert (folder / "keep.txt").read_text() == "stays"


def test_build_damaged_archive_writes_no_version(home):
    with pytest.raises(zipfile.BadZipFile):
        sk._build_skill_dir("s", b"PK\x03\x04 not really a zip", "1")
    assert not (store(home) / "s" / "data").exists()


# ------------------------------------------------------------ local marketplace


class Market:
    def __init__(self):
        self.record = {"id": 7, "latest_version": "1.2.0"}
        self.package = zip_bytes([("SKILL.md", b"# skill"), ("tools/run.py", b"print(1)")])
        self.package_status = 200
        self.download_url = None
        self.installs = []
        self.install_status = 200
        self.seen = []

    def app(self):
        async def skill(request):
            self.seen.append(("skill", dict(request.query_params)))
            return JSONResponse(self.record)

        async def download_url(request):
            self.seen.append(("download-url", dict(request.query_params)))
            url = self.download_url if self.download_url is not None else str(request.base_url) + "files/pkg.zip"
            return JSONResponse({"url": url})

        async def installs(request):
            self.installs.append(await request.json())
            return JSONResponse({"ok": True}, status_code=self.install_status)

        async def package(request):
            return Response(self.package, status_code=self.package_status)

        async def hop(request):
            n = int(request.path_params["n"])
            return RedirectResponse(f"/hop/{n - 1}" if n > 1 else "/files/pkg.zip", status_code=302)

        async def big(request):
            async def chunks():
                for _ in range(60):
                    yield b"\0" * (1024 * 1024)
            return StreamingResponse(chunks(), status_code=200)

        async def insecure(request):
            return RedirectResponse("http://example.invalid/pkg.zip", status_code=302)

        return Starlette(routes=[
            Route("/api/skills/{id}/download-url", download_url),
            Route("/api/skills/{id}/installs", installs, methods=["POST"]),
            Route("/api/skills/{user}/{name}", skill),
            Route("/files/pkg.zip", package),
            Route("/hop/{n}", hop),
            Route("/big", big),
            Route("/insecure", insecure),
        ])


@pytest.fixture
def market(monkeypatch, home):
    m = Market()
    with serve_asgi(m.app()) as url:
        m.url = url
        monkeypatch.setenv("HARBEX_SKILLS_MARKETPLACE_URL", url)
        yield m


def test_download_skill_file(market, tmp_path):
    dest = tmp_path / "a" / "b" / "pkg.zip"
    sk._download_skill_file(market.url + "/hop/3", dest)
    assert dest.read_bytes() == market.package
    for status in (404, 204, 201):
        market.package_status = status
        with pytest.raises(sk.SkillRemoteError) as raised:
            sk._download_skill_file(market.url + "/files/pkg.zip", str(dest))
        assert str(raised.value) == f"下载技能文件失败，HTTP {status}"
        assert (raised.value.endpoint, raised.value.status_code) == (market.url + "/files/pkg.zip", status)
        assert dest.read_bytes() == market.package


@pytest.mark.parametrize("path", ["/big", "/insecure"])
def test_download_refusals(market, tmp_path, path):
    with pytest.raises(sk.SkillRemoteError):
        sk._download_skill_file(market.url + path, tmp_path / "x")
    assert not (tmp_path / "x").exists()
    with pytest.raises(sk.SkillRemoteError):
        sk._download_skill_file("http://example.invalid/pkg.zip", tmp_path / "x")


def test_install_good_package(market, home):
    (home / ".claude").mkdir()
    result = sk.install_remote_skill("alice@zell-query", share_code="S3CRET")
    assert result["success"] is True and result["error"] is None
    assert result["command"] == "skills install alice@zell-query"
    central = store(home) / "zell-query"
    assert result["data"] == {
        "identifier": "alice@zell-query", "skill_name": "zell-query", "version": "1.2.0", "replaced": False,
        "central_dir": str(central), "skills_dir": None,
        "installs": [{"runtime": "claude", "path": str(home / ".claude" / "skills" / "zell-query"),
                      "status": "installed"}]}
    assert (home / ".claude" / "skills" / "zell-query" / "tools" / "run.py").read_bytes() == b"print(1)"
    assert market.seen == [("skill", {"share_code": "S3CRET"}), ("download-url", {"share_code": "S3CRET"})]
    payload = market.installs[0]
    assert list(payload) == ["version", "runtime", "platform", "cli_version", "client_id", "share_code"]
    assert (payload["version"], payload["runtime"], payload["platform"], payload["share_code"]) == (
        "1.2.0", "claude", "linux", "S3CRET")
    assert not [p for p in store(home).iterdir() if p.name.startswith(".")]


def test_install_versions_and_reuse(market, home):
    custom = "~/custom-skills"
    first = sk.install_remote_skill("alice@s", "1.0.0", custom, "codex")
    assert first["data"]["skills_dir"] == str(home / "custom-skills")
    assert first["data"]["installs"][0]["runtime"] == "custom" and market.installs[-1]["runtime"] == "codex"
    assert market.seen[-1] == ("download-url", {"version": "1.0.0"})
    (store(home) / "s" / "local-note.txt").write_text("mine")
    same = sk.install_remote_skill("alice@s", "1.0.0", custom)
    assert same["data"]["replaced"] is False and (store(home) / "s" / "local-note.txt").exists()
    other = sk.install_remote_skill("alice@s", "", custom)
    assert other["data"]["replaced"] is True and other["data"]["version"] == "1.2.0"
    assert not (store(home) / "s" / "local-note.txt").exists()
    forced = sk.install_remote_skill("alice@s", skills_dir=custom, force=True)
    assert forced["data"]["replaced"] is True
    del market.record["latest_version"]
    assert sk.install_remote_skill("alice@s", skills_dir=custom)["data"]["version"] == "1.0.0"


@pytest.mark.parametrize("breakage", ["null version", "damaged package", "empty 200", "204", "404", "binary",
                                      "no address"])
def test_failures_keep_the_working_copy(market, home, breakage):
    custom = str(home / "custom")
    assert sk.install_remote_skill("alice@s", skills_dir=custom)["success"]
    before = sorted(str(p.relative_to(store(home))) for p in store(home).rglob("*"))
    if breakage == "null version":
        market.record["latest_version"] = None
    elif breakage == "damaged package":
        market.package = b"PK\x03\x04 damaged"
    elif breakage == "empty 200":
        market.package = b""
    elif breakage == "204":
        market.package, market.package_status = b"", 204
    elif breakage == "404":
        market.package_status = 404
    elif breakage == "binary":
        market.package = b"\x00\x01\x02 binary"
    else:
        market.download_url = ""
    result = sk.install_remote_skill("alice@s", skills_dir=custom, force=True)
    assert (result["success"], result["data"], result["command"]) == (False, None, "skills install alice@s")
    assert set(result["error"]) == {"type", "message"}
    if breakage == "no address":
        assert result["error"] == {"type": "SkillRemoteError", "message": "服务端未返回下载地址"}
    assert sorted(str(p.relative_to(store(home))) for p in store(home).rglob("*")) == before
    assert json.loads((store(home) / "s" / "data" / "VERSION.json").read_text())["version"] == "1.2.0"


def test_malformed_identifier_and_failed_report(market, home, caplog):
    bad = sk.install_remote_skill("no-at-sign")
    assert bad["success"] is False and bad["error"]["type"] == "ValueError" and market.seen == []
    market.install_status = 500
    with caplog.at_level(logging.DEBUG, logger="harbex.skills.marketplace.skarrow"):
        ok = sk.install_remote_skill("alice@s", skills_dir=str(home / "c"), share_code="SHARE-123")
    assert ok["success"] is True
    lines = [r.getMessage() for r in caplog.records if r.name == "harbex.skills.marketplace.skarrow"]
    assert len(lines) == 1 and lines[0].startswith("安装回调失败（忽略）: ") and "SHARE-123" not in lines[0]


def test_linking_failure(market, home, monkeypatch):
    from harbex.skills.services import manager

    def refuse(self, *a, **kw):
        raise OSError("runtime folder is read-only")
    monkeypatch.setattr(manager.SkillsManager, "_install_central", refuse)
    result = sk.install_remote_skill("alice@s", runtime="claude")
    assert result["success"] is False and result["error"]["type"] == "OSError"
    assert (store(home) / "s" / "SKILL.md").exists()


# ------------------------------------------------------------ bounded unpacking and the store


def snapshot(home):
    """Every path in the store with its size (folders as -1); the version record's text."""
    root = store(home)
    listing = sorted((str(p.relative_to(root)), -1 if p.is_dir() else p.stat().st_size) for p in root.rglob("*"))
    return listing, (root / "s" / "data" / "VERSION.json").read_text()


def hidden(home):
    return sorted(p.name for p in store(home).iterdir() if p.name.startswith("."))


def nested(depth, leaf="f.txt"):
    return "/".join(["d"] * (depth - 1) + [leaf])


@pytest.mark.parametrize("package, message", [
    (lambda: zip_bytes([(f"f{i}", b"") for i in range(10001)]), "解压技能包失败，条目数量超过 10000 个上限"),
    (lambda: zip_bytes([("SKILL.md", b"doc"), (nested(33), b"x")]), "解压技能包失败，目录层级超过 32 层上限"),
    (lambda: zip_bytes([(nested(2500), b"x")]), "解压技能包失败，目录层级超过 32 层上限"),
    (lambda: deflated_zip([("SKILL.md", b"doc"), ("big.bin", 128 * MiB + 1)]),
     "解压技能包失败，单个文件解压后超过 128 MiB 上限"),
    (lambda: deflated_zip([("SKILL.md", b"doc")] + [(f"p{i}.bin", 128 * MiB) for i in range(4)] + [("last", b"!")]),
     "解压技能包失败，解压后总大小超过 512 MiB 上限"),
    (lambda: zip_bytes([("SKILL.md", b"doc")], zipfile.ZIP_BZIP2), "解压技能包失败，压缩方式不受支持"),
], ids=["entries", "depth", "depth-2500", "entry-size", "total-size", "bzip2"])
def test_caps_refuse_the_package_and_keep_the_copy(market, home, package, message):
    assert sk.install_remote_skill("alice@s")["success"]
    before = snapshot(home)
    market.package = package()
    result = sk.install_remote_skill("alice@s", force=True)
    assert result["success"] is False and result["error"] == {"type": "SkillRemoteError", "message": message}
    assert snapshot(home) == before and hidden(home) == []
    with pytest.raises(sk.SkillRemoteError):
        sk._build_skill_dir("t", market.package, "1")
    assert [p.name for p in (store(home) / "t").iterdir()] == []


def test_packages_at_the_caps_install(market, home):
    market.package = zip_bytes([("SKILL.md", b"doc"), (nested(32), b"deep")] + [(f"f/{i}", b"") for i in range(9998)])
    assert sk.install_remote_skill("alice@s", skills_dir=str(home / "c"))["success"]
    assert (home / "c" / "s" / nested(32)).read_bytes() == b"deep" and len(os.listdir(store(home) / "s" / "f")) == 9998


INSTALL = """
import json, sys
from harbex.skills.marketplace import skarrow
result = skarrow.install_remote_skill(*json.loads(sys.argv[1]))
# the peak resident memory of this program (its image since exec, unlike ru_maxrss)
peak = next(int(line.split()[1]) for line in open("/proc/self/status") if line.startswith("VmHWM:"))
print(json.dumps([result, peak * 1024]), flush=True)
"""


def start_install(market, home, *args):
    """install_remote_skill(*args) in a child process of its own."""
    env = dict(os.environ, HOME=str(home), HARBEX_SKILLS_MARKETPLACE_URL=market.url, TMPDIR=str(home))
    return subprocess.Popen([sys.executable, "-c", INSTALL, json.dumps(args)], env=env, stdout=subprocess.PIPE)


def finish_install(child):
    """The child's result and its peak resident memory in bytes."""
    out, _ = child.communicate(timeout=120)
    assert child.returncode == 0
    return json.loads(out)


@pytest.mark.parametrize("package, message", [
    # about 3 MiB that would unpack to 1 GiB, in 16 entries each below the entry cap
    (lambda: deflated_zip([("SKILL.md", b"# bomb"), ("assets/noise.bin", os.urandom(2 * MiB))]
                          + [(f"data/part{i}.bin", 64 * MiB) for i in range(16)]),
     "解压技能包失败，解压后总大小超过 512 MiB 上限"),
    # 40 MiB of empty entries, each of which would cost Python's zipfile an object
    (lambda: deflated_zip([(f"{i:06}", b"") for i in range(450000)]), "解压技能包失败，条目数量超过 10000 个上限"),
], ids=["bomb", "entries"])
def test_refusal_memory_and_disk_stay_bounded(market, home, package, message):
    assert sk.install_remote_skill("alice@s")["success"]
    before = snapshot(home)
    market.package = package()
    result, peak = finish_install(start_install(market, home, "alice@s", None, None, None, True))
    assert result["error"] == {"type": "SkillRemoteError", "message": message}
    print(f"package {len(market.package) / MiB:.1f} MiB, peak RSS {peak / MiB:.0f} MiB")
    assert peak < 256 * MiB
    assert snapshot(home) == before and hidden(home) == []
    assert sum(p.stat().st_size for p in home.rglob("*") if p.is_file()) < MiB


def make_chain(folder, depth):
    """`depth` nested folders "d" below folder and a file at the bottom, made
    relative to open folders: the chain's path outgrows PATH_MAX."""
    fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    try:
        for _ in range(depth):
            os.mkdir("d", dir_fd=fd)
            down = os.open("d", os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
            os.close(fd)
            fd = down
        os.close(os.open("leaf.txt", os.O_WRONLY | os.O_CREAT, dir_fd=fd))
    finally:
        os.close(fd)


@pytest.mark.parametrize("depth", [1100, 2500])
def test_deep_folder_chain_in_the_old_copy(market, home, depth):
    custom = str(home / "c")
    central = store(home) / "s"
    assert sk.install_remote_skill("alice@s", skills_dir=custom)["success"]
    make_chain(central, depth)
    outside = home / "outside"
    outside.mkdir()
    (outside / "mine.txt").write_text("kept")
    os.symlink(outside, central / "d" / "link")
    market.record["latest_version"] = "2.0.0"
    upgrade = sk.install_remote_skill("alice@s", skills_dir=custom)
    assert upgrade["success"] and upgrade["data"]["replaced"]
    assert (outside / "mine.txt").read_text() == "kept"
    assert os.listdir(store(home)) == ["s"] and not (central / "d").exists()
    assert json.loads((central / "data" / "VERSION.json").read_text())["version"] == "2.0.0"
    assert (home / "c" / "s" / "SKILL.md").exists()


FS_IOC_GETFLAGS, FS_IOC_SETFLAGS, FS_IMMUTABLE_FL = 0x80086601, 0x40086602, 0x10


def set_immutable(path, on):
    fd = os.open(path, os.O_RDONLY)
    try:
        flags = struct.unpack("l", fcntl.ioctl(fd, FS_IOC_GETFLAGS, struct.pack("l", 0)))[0]
        flags = flags | FS_IMMUTABLE_FL if on else flags & ~FS_IMMUTABLE_FL
        fcntl.ioctl(fd, FS_IOC_SETFLAGS, struct.pack("l", flags))
    finally:
        os.close(fd)


def test_old_copy_that_cannot_be_removed(market, home):
    custom = str(home / "c")
    assert sk.install_remote_skill("alice@s", skills_dir=custom)["success"]
    stuck = store(home) / "s" / "stuck.txt"
    stuck.write_text("held")
    try:
        set_immutable(stuck, True)
    except OSError as e:
        pytest.skip(f"no immutable files here: {e}")
    try:
        market.record["latest_version"] = "2.0.0"
        upgrade = sk.install_remote_skill("alice@s", skills_dir=custom)
        # the new copy is in place and linked; the old one waits for the next install
        assert upgrade["success"] and (home / "c" / "s" / "SKILL.md").exists()
        assert json.loads((store(home) / "s" / "data" / "VERSION.json").read_text())["version"] == "2.0.0"
        [left] = hidden(home)
        assert left.startswith(".s.new-") and (store(home) / left / "stuck.txt").exists()
    finally:
        set_immutable(next(store(home).rglob("stuck.txt")), False)
    assert sk.install_remote_skill("alice@s", skills_dir=custom)["success"]
    assert os.listdir(store(home)) == ["s"]


def staging_with_document(home, known=()):
    """The first staging folder, other than those known, whose extraction
    has written SKILL.md."""
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        for p in store(home).glob(".s.new-*"):
            if p.name not in known and (p / "SKILL.md").exists():
                return p.name
        time.sleep(0.001)
    raise AssertionError("no install reached its extraction")


def test_killed_install_is_swept_but_a_live_one_is_not(market, home):
    # SKILL.md first, then 256 MiB to unpack: time enough to stop an install mid-way
    market.package = deflated_zip([("SKILL.md", b"# slow")] + [(f"data/{i}.bin", 64 * MiB) for i in range(4)])
    # left by an installer that took no lock, and another skill's (named "s.new-x")
    earlier, other = store(home) / ".s.new-k3j2h1g0", store(home) / ".s.new-x.new-abcdefgh1234"
    for folder in (earlier, other):
        (folder / "sub").mkdir(parents=True)
        (folder / "sub" / "f.bin").write_bytes(b"x")
    children = []
    try:
        live = start_install(market, home, "alice@s")
        children.append(live)
        held = staging_with_document(home)
        live.send_signal(signal.SIGSTOP)
        killed = start_install(market, home, "alice@s")
        children.append(killed)
        orphan = staging_with_document(home, {held})
        killed.send_signal(signal.SIGKILL)
        killed.wait()
        assert not (store(home) / orphan / "data" / "VERSION.json").exists()
        locks = {name: name.replace(".new-", ".lock-") for name in (orphan, held)}
        assert hidden(home) == sorted([orphan, held, *locks.values(), other.name])

        market.package = zip_bytes([("SKILL.md", b"# small")])
        assert sk.install_remote_skill("alice@s")["success"]
        assert hidden(home) == sorted([held, locks[held], other.name])

        live.send_signal(signal.SIGCONT)
        assert finish_install(live)[0]["success"]
        assert hidden(home) == [other.name] and (store(home) / "s" / "data" / "3.bin").stat().st_size == 64 * MiB
    finally:
        for child in children:
            if child.poll() is None:
                child.kill()
                child.wait()


def test_a_skill_named_like_a_staging_folder_is_refused(market, home):
    # once installed, the sweep of "s" would take it for a killed install's folder
    name = ".s.new-abcdefgh1234"
    refused = sk.install_remote_skill(f"alice@{name}")
    assert (refused["success"], refused["error"]["type"], market.seen) == (False, "ValueError", [])
    with pytest.raises(ValueError):
        sk._build_skill_dir(name, b"# doc", "1")
    assert not (store(home) / name).exists()


def chain_depth(folder):
    """How many "d" folders are nested below folder, and whether the last one
    holds leaf.txt, read relative to open folders."""
    fd, depth = os.open(folder, os.O_RDONLY | os.O_DIRECTORY), 0
    try:
        while True:
            try:
                down = os.open("d", os.O_RDONLY | os.O_DIRECTORY | os.O_NOFOLLOW, dir_fd=fd)
            except FileNotFoundError:
                return depth, "leaf.txt" in os.listdir(fd)
            os.close(fd)
            fd, depth = down, depth + 1
    finally:
        os.close(fd)


@pytest.mark.parametrize("depth", [1500, 2500])
def test_same_version_reinstall_over_a_deep_tree(market, home, monkeypatch, tmp_path, depth):
    from harbex.skills.services import manager

    # the host's manager copies with shutil.copytree; this one reads the
    # temporary copy it is given, relative to open folders
    seen = []

    def install_central(self, skill_name, template_dir, **kw):
        seen.append(chain_depth(template_dir))
        return manager.BatchResult([])
    monkeypatch.setattr(manager.SkillsManager, "_install_central", install_central)
    temporary = tmp_path / "tmp"
    temporary.mkdir()
    monkeypatch.setattr("tempfile.tempdir", str(temporary))
    custom = str(home / "c")
    assert sk.install_remote_skill("alice@s", skills_dir=custom)["success"]
    central = store(home) / "s"
    make_chain(central, depth)
    outside = home / "outside"
    outside.mkdir()
    os.symlink(outside, central / "d" / "link")
    (central / "d" / "run.sh").write_text("#!/bin/sh\n")
    os.chmod(central / "d" / "run.sh", 0o750)
    for attempt in range(2):
        again = sk.install_remote_skill("alice@s", skills_dir=custom)
        assert again["success"], again["error"]
        assert again["data"]["replaced"] is False
        assert chain_depth(central) == (depth, True) and seen[-1] == (depth, True)
        assert os.readlink(central / "d" / "link") == str(outside)
        assert os.stat(central / "d" / "run.sh").st_mode & 0o777 == 0o750
        assert os.listdir(store(home)) == ["s"] and os.listdir(temporary) == []
    forced = sk.install_remote_skill("alice@s", skills_dir=custom, force=True)
    assert forced["success"] and forced["data"]["replaced"] is True
    assert chain_depth(central) == (0, False) and os.listdir(store(home)) == ["s"] and os.listdir(outside) == []
