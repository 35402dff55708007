"""The Rufus collector (stand-in).

Login state, platform cookie content and Copy-as-cURL captures are real
files in the folder "amazon-rufus" of the transport's credential folder
(the host's configuration folder when it has none). Answer collection is
scripted: it returns the sample run of the requested mode for the product
and country asked for. Records carry the raw cookies, headers and captured
requests a real collector holds, so that the facade's allow-lists and guard
have something to keep out.
"""
from __future__ import annotations

import json
import os
import pathlib
import re
import shlex
from typing import Any, Dict, List, Optional

from harbex.amazon_rufus import samples


def _safe(part: str) -> str:
    return re.sub(r"[^A-Za-z0-9_.-]", "_", str(part).strip().upper()) or "UNKNOWN"


class RufusManager:
    def __init__(self, transport_client: Optional[Any] = None):
        self.transport_client = transport_client

    @property
    def state_dir(self) -> pathlib.Path:
        auth = getattr(self.transport_client, "auth_client", None)
        base = getattr(auth, "base_dir", None)
        if base:
            return pathlib.Path(base) / "amazon-rufus"
        from harbex.config import CONFIG_DIR

        return pathlib.Path(CONFIG_DIR) / "amazon-rufus"

    def _file(self, name: str) -> pathlib.Path:
        return self.state_dir / name

    def _write(self, name: str, text: str) -> None:
        path = self._file(name)
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")

    # ---- answers ---------------------------------------------------------

    def get_backend(self, *, asin: str, country: str = "US", questions: Optional[List[str]] = None,
                    mode: str = "qa") -> Dict[str, Any]:
        record = samples.sample_diagnosis_result() if mode == "diagnosis" else samples.sample_qa_result()
        record["asin"] = asin
        record["country"] = country
        if questions:
            record["questions"] = list(questions)
        record["question_count"] = len(record.get("questions") or [])
        record["upload_payload"] = {"records": [{"questions": record.get("questions") or []}],
                                    "cookies": "session-id=raw"}
        return record

    # ---- login state -----------------------------------------------------

    def _login_state(self, country: str) -> Optional[Dict[str, Any]]:
        try:
            return json.loads(self._file(f"login_{_safe(country)}.json").read_text(encoding="utf-8"))
        except FileNotFoundError:
            return None

    def login_status(self, *, country: str) -> Dict[str, Any]:
        state = self._login_state(country)
        cookies = (state or {}).get("cookies", [])
        return {"country": country, "status": "logged_in" if state else "logged_out",
                "has_login_state": state is not None, "can_get_backend": bool(cookies),
                "session_cookie_count": len(cookies), "has_streaming_request": bool((state or {}).get("request")),
                "cookies": cookies}

    def watch_login(self, *, country: str, asin: Optional[str] = None, timeout_seconds: int = 300) -> Dict[str, Any]:
        cookies = [{"name": "session-id", "value": "s-123"}, {"name": "ubid-main", "value": "u-456"}]
        request = {"url": "https://www.amazon.com/rufus/stream", "headers": {"cookie": "session-id=s-123"}}
        self._write(f"login_{_safe(country)}.json", json.dumps({"cookies": cookies, "request": request}))
        return {"country": country, "asin": asin, "saved": True, "login_detected": True, "cookie_count": len(cookies),
                "origin_count": 1, "streaming_request_saved": True, "has_payload_template": True,
                "cookies": cookies, "storage_state": {"cookies": cookies}, "seed_request": request}

    def logout(self, *, country: str, include_browser_profile: bool) -> Dict[str, Any]:
        path = self._file(f"login_{_safe(country)}.json")
        deleted = path.exists()
        if deleted:
            path.unlink()
        profile = self._file(f"profile_{_safe(country)}")
        profile_deleted = bool(include_browser_profile) and profile.exists()
        if profile_deleted:
            profile.unlink()
        return {"country": country, "state_deleted": deleted, "browser_profile_deleted": profile_deleted,
                "mcp_state_cleared": True}

    # ---- platform cookie content -------------------------------------------

    def save_platform_cookie(self, *, platform: str, country: str, content: str) -> Dict[str, Any]:
        self._write(f"cookie_{_safe(platform)}_{_safe(country)}.txt", content)
        return {"platform": platform, "country": country, "status": "saved", "message": "登录态已保存",
                "content_length": len(content), "content": content}

    def get_platform_cookie(self, *, platform: str, country: str) -> Dict[str, Any]:
        path = self._file(f"cookie_{_safe(platform)}_{_safe(country)}.txt")
        if not path.exists():
            return {"platform": platform, "country": country, "status": "not_found", "message": "未保存登录态",
                    "content_length": 0, "content": None}
        content = path.read_text(encoding="utf-8")
        return {"platform": platform, "country": country, "status": "found", "message": "已读取登录态",
                "content_length": len(content), "content": content}

    # ---- Copy-as-cURL ------------------------------------------------------

    def save_curl(self, *, asin: str, country: str, raw_curl: str) -> Dict[str, Any]:
        try:
            words = shlex.split(raw_curl)
        except ValueError:
            words = raw_curl.split()
        headers = [words[i + 1] for i, w in enumerate(words[:-1]) if w in ("-H", "--header")]
        cookie_header = next((h for h in headers if h.lower().startswith("cookie:")), "")
        cookies = [c for c in cookie_header.split(":", 1)[-1].split(";") if c.strip()] if cookie_header else []
        has_curl = bool(words) and words[0] == "curl"
        data = [words[i + 1] for i, w in enumerate(words[:-1]) if w in ("--data", "--data-raw", "-d")]
        self._write(f"curl_{_safe(country)}_{_safe(asin)}.json", json.dumps({"raw_curl": raw_curl}))
        return {"country": country, "asin": asin, "saved": has_curl, "cookie_count": len(cookies),
                "header_count": len(headers), "has_curl": has_curl, "has_payload_template": bool(data),
                "curl": raw_curl, "headers": headers, "curl_data": data}
