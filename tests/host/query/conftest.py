import pytest

from fixtures.planner import intent_rules
from harbex.query.services.manager import load_sample_catalogue


@pytest.fixture
def catalogue():
    return load_sample_catalogue()


@pytest.fixture
def rules():
    return intent_rules()
