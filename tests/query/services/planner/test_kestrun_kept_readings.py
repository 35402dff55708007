"""What the component filters keep from one call to the next answers for
the call: the index of a catalogue's field rows never for the rows of
another adapter under the same fingerprint, nor for rows edited since under
a new one; a reading of a question met before (its reverse lookup, the known values
it names) only for the same values read the same way."""
from fixtures.kestrun_sample import SampleEnum
from harbex.query.services.manager import load_sample_catalogue
from harbex.query.services.planner import kestrun
from harbex.query.services.planner.metadata_adapter import MetadataAdapter

QUESTION = "近7天ASIN B0ABCDEFGH 的广告花费"


class Versioned(MetadataAdapter):
    """A host that hands out its own field row list each time and names
    its catalogue by a version it sets."""

    def __init__(self, payload, version="v1"):
        super().__init__(payload)
        self.version = version
        self._rows = super().fields_rows()

    def fields_rows(self):
        return self._rows

    def fingerprint(self):
        return self.version


def rename_field(adapter, old, new, version):
    for row in adapter._rows:
        if row["field_name"] == old:
            row["field_name"] = new
    adapter.version = version


def locked(adapter):
    contract = kestrun.build_model_kestrun(adapter, QUESTION, enum_fn=SampleEnum(), refresh_fn=lambda: None)
    filters = ((contract.get("execution_ref") or {}).get("query_template") or {}).get("filters") or []
    return any(f.get("field") == "asin" and f.get("value") == "B0ABCDEFGH" for f in filters)


def test_product_id_lock_follows_the_catalogue_of_each_call():
    held = Versioned(load_sample_catalogue())
    other = Versioned(load_sample_catalogue())
    rename_field(other, "asin", "asin_code", "v1")  # the same fingerprint text, no asin field
    # (adapter, edit before the call, locked): twice each, so the second call reads kept rows.
    steps = [
        (held, None, True),
        (other, None, False),
        (held, None, True),
        (held, ("asin", "asin_code", "v2"), False),
        (held, ("asin_code", "asin", "v3"), True),
    ]
    for i, (adapter, edit, expected) in enumerate(steps):
        if edit:
            rename_field(adapter, *edit)
        assert [locked(adapter), locked(adapter)] == [expected, expected], i


def test_reverse_lookup_met_again_answers_for_its_own_values():
    norm, department = kestrun._normalize_component_value, kestrun._normalize_department_value
    question = "华东一区和九部上周的单量"
    cases = [
        (["华东", "华东一区"], norm, (["华东一区"], "exact")),
        (["华南"], norm, ([], "")),
        (["华东-一店", "华东-二店"], norm, (["华东-一店", "华东-二店"], "base")),
        (["9部", "项目9部"], department, (["9部"], "exact")),
        (["9部", "项目9部"], norm, ([], "")),
    ]
    for _ in range(3):
        for values, normalize, expected in cases:
            assert kestrun._reverse_lookup_component_matches(question, values, normalize) == expected, values


def test_known_value_of_a_question_met_again_answers_for_its_own_spec_and_values():
    question = "华东一区和九部上周的单量"
    both = {"known_values": ("华东一区", "九部")}
    cases = [  # (spec, authorised values, consumed, expected)
        (both, [], set(), "华东一区"),
        (both, ["华东一区"], set(), "九部"),
        (both, ["华东一区"], {"九部"}, ""),
        ({"known_values": ("华南",)}, [], set(), ""),
        ({"known_values": ["九部"]}, [], set(), "九部"),
    ]
    for _ in range(3):
        for spec, values, consumed, expected in cases:
            got = kestrun._mentioned_known_value(spec, question, values, kestrun._normalize_component_value, consumed)
            assert got == expected, (spec, values, consumed)
