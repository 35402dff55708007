"""Typed schema linking of the host (stand-in): the normal form of texts, the
term test, the intent-rules check, dataset card profiles and the semantic
reading of a question, all driven by the intent rules
(``resources/intent_rules.json``).

How a card profile is read (``profile_card``):

- ``domains``: every domain one of whose ``description_patterns`` occurs in
  the card's ``description`` or ``remarks``;
- per slot of the rules: a card that declares the slot in ``semantic_scope``
  supports exactly the declared values (an empty list: "unsupported"); a card
  without a declaration supports every value of the slot when one of the
  slot's ``filter_fields`` words is among its ``select_column_terms`` (it can
  filter by the slot), else the values whose terms occur in its own identity
  text ("fixed"), else nothing ("unknown"). "filterable" needs a filter
  field and is never given to ``grain``.

The question is read with the longest term first: a shorter term that lies
inside the occurrence of a longer one of the same slot (or of the metric
list) is not read again, so 「亚马逊SC」 is amazon_sc, not amazon as well.
"""
from __future__ import annotations

import copy
import re
import unicodedata
from typing import Any, Dict, Iterable, List, Optional, Tuple

MAX_TEXT_LENGTH = 128
FIELD_TERM_KEYS = ("metric_terms", "dimension_terms", "select_column_terms")
# A dataset alias as the catalogue writes them ("ds_" and lower-case words),
# in normalised text, not glued to another identifier character.
ALIAS_REFERENCE_RE = re.compile(r"(?<![a-z0-9_])ds_[a-z0-9]+(?:_[a-z0-9]+)*(?![a-z0-9_])")

_SLOT_LABELS = {"platform": "平台", "ad_type": "广告类型", "grain": "数据粒度"}
_SPACE_RUN_RE = re.compile(r"\s+")


def normalize(value: Any) -> str:
    """NFKC, full case folding, white space trimmed and runs of it made one blank."""
    if value is None:
        return ""
    text = value if isinstance(value, str) else str(value)
    text = unicodedata.normalize("NFKC", text).casefold()
    return _SPACE_RUN_RE.sub(" ", text).strip()


def _is_ascii_alnum(ch: str) -> bool:
    return ch.isascii() and ch.isalnum()


def _occurrences(term: str, text: str) -> List[Tuple[int, int]]:
    """Spans of the normalised term in the normalised text where no ASCII
    letter or digit is glued to an ASCII letter or digit at the term's edges."""
    spans = []
    if not term:
        return spans
    start = text.find(term)
    while start >= 0:
        end = start + len(term)
        left_ok = not (_is_ascii_alnum(term[0]) and start > 0 and _is_ascii_alnum(text[start - 1]))
        right_ok = not (_is_ascii_alnum(term[-1]) and end < len(text) and _is_ascii_alnum(text[end]))
        if left_ok and right_ok:
            spans.append((start, end))
        start = text.find(term, start + 1)
    return spans


def term_matches(term: Any, text: Any) -> bool:
    """True when the term occurs in the text; both sides are normalised first."""
    return bool(_occurrences(normalize(term), normalize(text)))


# ---------------------------------------------------------------- rules check

def _fail(path: str) -> None:
    raise ValueError("invalid_rules:" + path)


def _string_list(value: Any, path: str) -> List[str]:
    if not isinstance(value, list) or not all(isinstance(item, str) for item in value):
        _fail(path + "_must_be_string_list")
    return value


def _record(value: Any, path: str) -> Dict[str, Any]:
    if not isinstance(value, dict):
        _fail(path + "_must_be_object")
    return value


def validate_rules(rules: Any) -> Dict[str, Any]:
    """A checked deep copy of the intent rules; ValueError "invalid_rules:<path>"."""
    if not isinstance(rules, dict):
        raise TypeError(f"rules must be a dict, not {type(rules).__name__}")
    for domain, entry in _record(rules.get("domains"), "domains").items():
        _record(entry, f"domains.{domain}")
        _string_list(entry.get("terms"), f"domains.{domain}.terms")
        _string_list(entry.get("description_patterns"), f"domains.{domain}.description_patterns")
    slots = _record(rules.get("slots"), "slots")
    for slot, values in slots.items():
        if slot not in _SLOT_LABELS:
            _fail(f"slots.{slot}_has_no_label")
        for value, entry in _record(values, f"slots.{slot}").items():
            _record(entry, f"slots.{slot}.{value}")
            if not isinstance(entry.get("label_zh"), str) or not entry["label_zh"].strip():
                _fail(f"slots.{slot}.{value}.label_zh_required")
            _string_list(entry.get("terms"), f"slots.{slot}.{value}.terms")
    platform_values = slots.get("platform", {})
    scope = _record(rules.get("platform_scope"), "platform_scope")
    for value, members in _record(scope.get("members"), "platform_scope.members").items():
        if value not in platform_values:
            _fail(f"platform_scope.members.{value}_is_no_platform")
        for member in _string_list(members, f"platform_scope.members.{value}"):
            if member not in platform_values:
                _fail(f"platform_scope.members.{value}.{member}_is_no_platform")
    for member, texts in _record(scope.get("filter_values"), "platform_scope.filter_values").items():
        _string_list(texts, f"platform_scope.filter_values.{member}")
    compatibility = _record(rules.get("compatibility"), "compatibility")
    allowed = _record(compatibility.get("ad_type_platform"), "compatibility.ad_type_platform")
    for ad_type in slots.get("ad_type", {}):
        if ad_type not in allowed:
            _fail(f"compatibility.ad_type_platform.{ad_type}_missing")
        _string_list(allowed[ad_type], f"compatibility.ad_type_platform.{ad_type}")
    for slot, words in _record(rules.get("filter_fields"), "filter_fields").items():
        _string_list(words, f"filter_fields.{slot}")
    _string_list(rules.get("metric_terms", []), "metric_terms")
    return copy.deepcopy(rules)


# ---------------------------------------------------------------- card profile

def _card_identity_text(card: Dict[str, Any]) -> str:
    parts = [card.get(key) for key in ("dataset_alias", "dataset_name", "display_name_zh", "description", "remarks")]
    return normalize(" ".join(part for part in parts if isinstance(part, str)))


def _claimed_keys(keyed_terms: Iterable[Tuple[Any, str]], text: str) -> set:
    """Keys of the (key, term) pairs read from text, longest occurrence first:
    an occurrence that overlaps one already claimed is not read (see module doc)."""
    hits = []
    for key, term in keyed_terms:
        for span in _occurrences(normalize(term), text):
            hits.append((span, key))
    hits.sort(key=lambda hit: (-(hit[0][1] - hit[0][0]), hit[0][0]))
    claimed: List[Tuple[int, int]] = []
    found = set()
    for (start, end), key in hits:
        if any(start < c_end and c_start < end for c_start, c_end in claimed):
            continue
        claimed.append((start, end))
        found.add(key)
    return found


def _found_values(values: Dict[str, Any], text: str) -> List[str]:
    """Slot values whose terms occur in text, in rules order."""
    found = _claimed_keys(((value, term) for value, entry in values.items() for term in entry.get("terms", [])), text)
    return [value for value in values if value in found]


def profile_card(card: Dict[str, Any], rules: Dict[str, Any]) -> Dict[str, Any]:
    if not isinstance(card, dict):
        raise TypeError(f"card must be a dict, not {type(card).__name__}")
    own_text = " ".join(normalize(card.get(key)) for key in ("description", "remarks"))
    domains = set()
    for domain, entry in rules["domains"].items():
        if any(p and p in own_text for p in (normalize(x) for x in entry["description_patterns"])):
            domains.add(domain)

    identity = _card_identity_text(card)
    select_terms = {normalize(term) for term in card.get("select_column_terms") or []}
    declared = card.get("semantic_scope") or {}
    slots: Dict[str, set] = {}
    slot_modes: Dict[str, str] = {}
    for slot, values in rules["slots"].items():
        filter_words = {normalize(word) for word in rules.get("filter_fields", {}).get(slot) or []}
        can_filter = slot != "grain" and bool(filter_words & select_terms)
        if slot in declared:
            supported = set(declared[slot] or [])
            mode = "unsupported" if not supported else ("filterable" if can_filter else "fixed")
        elif can_filter:
            supported, mode = set(values), "filterable"
        else:
            supported = set(_found_values(values, identity))
            mode = "fixed" if supported else "unknown"
        slots[slot] = supported
        slot_modes[slot] = mode
    return {"card": card, "domains": domains, "slots": slots, "slot_modes": slot_modes, "text": identity}


# ---------------------------------------------------------------- query reading

def _longest_first(terms: Iterable[str], text: str) -> List[str]:
    """The terms (as written) read from text, longest occurrence first, in list order."""
    terms = list(terms)
    kept = _claimed_keys(enumerate(terms), text)
    seen, out = set(), []
    for index in sorted(kept):
        if terms[index] not in seen:
            seen.add(terms[index])
            out.append(terms[index])
    return out


def extract_query_semantics(text: Any, rules: Dict[str, Any]) -> Dict[str, Any]:
    """{"domains": [...], "slots": {slot: [values]}, "metrics": [...]}: only the
    slots the text names are present; every value is a list, in rules order."""
    normalized = normalize(text)
    domains = [d for d, entry in rules["domains"].items() if any(term_matches(t, normalized) for t in entry["terms"])]
    slots = {}
    for slot, values in rules["slots"].items():
        found = _found_values(values, normalized)
        if found:
            slots[slot] = found
    metrics = _longest_first(rules.get("metric_terms", []), normalized)
    return {"domains": domains, "slots": slots, "metrics": metrics}


def slot_label(slot: str) -> str:
    """Chinese label of a slot; an unknown slot is a KeyError."""
    return _SLOT_LABELS[slot]


def slot_value_label(rules: Dict[str, Any], slot: str, value: str) -> str:
    """Chinese label of a slot value as the rules give it; unknown is a KeyError."""
    return rules["slots"][slot][value]["label_zh"]
