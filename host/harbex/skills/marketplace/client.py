"""Client of the remote skill marketplace (stand-in).

The marketplace's address comes from HARBEX_SKILLS_MARKETPLACE_URL. Routes:
GET  /api/skills/{username}/{skill_name}?share_code=   -> the skill's record
GET  /api/skills/{id}/download-url?version=&share_code= -> {"url": ...}
POST /api/skills/{id}/installs (JSON payload)           -> recorded
"""
from __future__ import annotations

import os
import urllib.parse

import httpx

from harbex.skills.domain.exceptions import SkillRemoteError

DEFAULT_URL = "https://skills.harbex.example"
_TIMEOUT = 10.0


class MarketplaceClient:
    def __init__(self, base_url=None):
        self.base_url = (base_url or os.environ.get("HARBEX_SKILLS_MARKETPLACE_URL") or DEFAULT_URL).rstrip("/")

    def _url(self, *parts):
        return self.base_url + "/api/skills/" + "/".join(urllib.parse.quote(str(p), safe="") for p in parts)

    def _answer(self, response, endpoint):
        if not 200 <= response.status_code < 300:
            raise SkillRemoteError(f"技能市场请求失败，HTTP {response.status_code}", endpoint=endpoint,
                                   status_code=response.status_code)
        try:
            return response.json()
        except ValueError as exc:
            raise SkillRemoteError("技能市场返回了无法解析的应答", endpoint=endpoint,
                                   status_code=response.status_code) from exc

    def _get(self, url, params):
        params = {k: v for k, v in params.items() if v not in (None, "")}
        try:
            response = httpx.get(url, params=params, timeout=_TIMEOUT)
        except httpx.HTTPError as exc:
            raise SkillRemoteError(f"无法连接技能市场: {type(exc).__name__}", endpoint=url) from exc
        return self._answer(response, url)

    def get_by_identifier(self, username, skill_name, share_code=None):
        record = self._get(self._url(username, skill_name), {"share_code": share_code})
        if not isinstance(record, dict):
            raise SkillRemoteError("技能市场返回了无法解析的应答", endpoint=self._url(username, skill_name))
        return record

    def get_download_url(self, skill_id, version=None, share_code=None):
        answer = self._get(self._url(skill_id, "download-url"), {"version": version, "share_code": share_code})
        return answer.get("url") if isinstance(answer, dict) else None

    def record_install(self, skill_id, payload):
        url = self._url(skill_id, "installs")
        try:
            response = httpx.post(url, json=payload, timeout=_TIMEOUT)
        except httpx.HTTPError as exc:
            raise SkillRemoteError(f"无法连接技能市场: {type(exc).__name__}", endpoint=url) from exc
        return self._answer(response, url)
