"""A call that fits no signature never echoes the credentials it was given."""
import pytest

from harbex.app.services import ambreth, thornmere

SECRET = "s3cr3t-Token-Value"


@pytest.mark.parametrize("call", [
    lambda: ambreth.AmbrethCredentialStore().save_credential(
        "/tmp", repo_url="https://hub.example/r.git", username="u", password=SECRET, extra=1),
    lambda: ambreth.AmbrethCredentialStore().has_credential("/tmp", SECRET),
    lambda: ambreth._credential_payload("https://hub.example/r.git", "u", SECRET, "more"),
    lambda: thornmere.GitService().probe_remote_branch_with_basic_auth("/tmp", "https://x", "u", SECRET),
    lambda: thornmere.GitRunner().run(["ls-remote", f"https://u:{SECRET}@hub.example/r.git"], SECRET, SECRET, SECRET,
                                      SECRET, SECRET),
])
def test_unfit_call_names_no_value(call):
    with pytest.raises(TypeError) as info:
        call()
    assert SECRET not in str(info.value) and "argument" in str(info.value)
