"""Several users' catalogues planned in one process: what the planner keeps
across calls never carries one catalogue into another's answer, whatever the
adapters' fingerprints say, however many threads plan at once."""
import copy
import datetime
import json
import os
import pathlib
import random
import subprocess
import sys
import threading

from fixtures.kestrun_sample import SAMPLE_TODAY, SampleEnum
from harbex.query.services.manager import load_sample_catalogue
from harbex.query.services.planner import kestrun
from harbex.query.services.planner.metadata_adapter import MetadataAdapter

HERE = pathlib.Path(__file__).resolve().parent


class VersionedAdapter(MetadataAdapter):
    """A host whose fingerprint is a catalogue version, the same text for every user."""

    def __init__(self, payload, version="catalogue-v7"):
        super().__init__(payload)
        self.version = version

    def fingerprint(self):
        return self.version


def _bob(payload):
    # The instant dataset revoked, every dataset under its own name.
    payload["datasets"] = [d for d in payload["datasets"] if d["dataset_alias"] != "ds_instant"]
    for d in payload["datasets"]:
        d["display_name_zh"] = "Bob私有-" + d["display_name_zh"]


def _carol(payload):
    # The channel is called 通路 here, and the sales amount 成交额.
    for d in payload["datasets"]:
        for f in d.get("fields") or []:
            name = f.get("verbose_name") or ""
            if "渠道" in name or name == "销售额":
                f["verbose_name"] = name.replace("渠道", "通路").replace("销售额", "成交额")
                f["alt_verbose_names"] = []


def _dave(payload):
    # The ads dataset revoked, the inventory one renamed.
    payload["datasets"] = [d for d in payload["datasets"] if d["dataset_alias"] != "ds_sp_ads"]
    for d in payload["datasets"]:
        if d["dataset_alias"] == "ds_inventory":
            d["display_name_zh"] = "Dave仓储"


# user -> (catalogue change, adapter class): the first three give one fingerprint text.
USERS = {
    "alice": (None, VersionedAdapter),
    "bob": (_bob, VersionedAdapter),
    "carol": (_carol, VersionedAdapter),
    "dave": (_dave, MetadataAdapter),
}


def catalogue(user):
    payload = load_sample_catalogue()
    change = USERS[user][0]
    if change:
        change(payload)
    return payload


def adapter_of(user, payload=None):
    return USERS[user][1](payload if payload is not None else catalogue(user))


def plan(adapter, question):
    return kestrun.build_model_kestrun(adapter, question, enum_fn=SampleEnum(), refresh_fn=lambda: None)


def text_of(answer):
    return json.dumps(answer, ensure_ascii=False, default=repr)


def pin_clock():
    """The reference day for the whole process (threads plan at once, so no per-call swap)."""
    noon = datetime.datetime(SAMPLE_TODAY.year, SAMPLE_TODAY.month, SAMPLE_TODAY.day, 12,
                             tzinfo=datetime.timezone(datetime.timedelta(hours=8))).timestamp()
    kestrun.corlith._set_clock(wall=lambda: noon)


def questions():
    import journey_cases
    import ownership_cases

    return sorted({c.question for c in journey_cases.CASES} | {q.case.question for q in ownership_cases.CASES})


# ---------------------------------------------------------------- one after another


def test_a_shared_fingerprint_shares_no_catalogue_words():
    question = "上个月的销量比一比"
    alone = {user: text_of(plan(VersionedAdapter(catalogue(user), "only-" + user), question))
             for user in ("alice", "bob", "carol")}
    assert "Bob私有" in alone["bob"] and "Bob私有" not in alone["alice"]
    for order in (("bob", "alice", "carol", "bob"), ("carol", "alice", "bob", "alice")):
        for user in order:
            assert text_of(plan(adapter_of(user), question)) == alone[user], (order, user)


# ---------------------------------------------------------------- many threads


def _answers_alone():
    """Each user's answers, every question planned in a fresh process of the user's own."""
    env = dict(os.environ)
    env["PYTHONPATH"] = os.pathsep.join([str(HERE), str(HERE.parents[2])] + sys.path)
    children = {user: subprocess.Popen([sys.executable, __file__, user], env=env, text=True,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE) for user in USERS}
    answers = {}
    for user, child in children.items():
        out, err = child.communicate(timeout=600)
        assert child.returncode == 0, err[-3000:]
        answers[user] = json.loads(out)
    return answers


def test_threads_planning_several_catalogues_answer_as_each_alone():
    qs = questions()
    expected = _answers_alone()
    pin_clock()
    try:
        shared = {user: adapter_of(user) for user in USERS}  # one adapter object per user, used by every thread
        payloads = {user: catalogue(user) for user in USERS}
        jobs = [(user, i) for user in USERS for i in range(len(qs))]
        differences, errors = [], []

        def work(seed):
            rng = random.Random(seed)
            mine = jobs[:]
            rng.shuffle(mine)
            for user, i in mine[: len(mine) // 6]:
                adapter = shared[user] if rng.random() < 0.5 else adapter_of(user, payloads[user])
                try:
                    got = text_of(plan(adapter, qs[i]))
                except Exception as exc:  # noqa: BLE001 - gathered and reported below
                    errors.append((user, qs[i], repr(exc)))
                    continue
                if got != expected[user][i]:
                    differences.append((user, qs[i]))

        threads = [threading.Thread(target=work, args=(seed,)) for seed in range(8)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
    finally:
        kestrun.corlith._set_clock()
    assert not errors, errors[:5]
    assert not differences, f"{len(differences)} answers differ from the question planned alone: {differences[:10]}"


if __name__ == "__main__":
    # A fresh process plans every question of one user, one after another.
    pin_clock()
    user = sys.argv[1]
    payload = catalogue(user)
    print(json.dumps([text_of(plan(adapter_of(user, payload), q)) for q in questions()]))


class EditedInPlace(MetadataAdapter):
    """A host that hands out its own field row list each time, edits it in
    place and says so by a new fingerprint."""

    version = "v1"

    def fields_rows(self):
        if not hasattr(self, "_rows"):
            self._rows = super().fields_rows()
        return self._rows

    def fingerprint(self):
        return self.version


def test_rows_edited_in_place_under_a_new_fingerprint_are_read_again():
    adapter = EditedInPlace(load_sample_catalogue())

    def offered():
        contract = kestrun.build_model_kestrun(adapter, "上周的销售额火星", refresh_fn=lambda: None)
        return " ".join(contract["model_view"]["pending_confirmations_zh"])

    assert "「渠道」" in offered()
    for row in adapter._rows:
        if row.get("verbose_name") == "渠道":
            row["verbose_name"] = "通路"
    adapter.version = "v2"
    again = offered()
    assert "「通路」" in again and "「渠道」" not in again
