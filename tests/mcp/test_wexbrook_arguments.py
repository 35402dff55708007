"""The API-key middleware's constructors refuse a key, an address or a path
prefix of the wrong type at once, rather than taking it and then refusing
(or failing) every request."""
import pytest

from harbex.mcp import wexbrook

INIT = "ApiKeyWexbrook.__init__()"


@pytest.mark.parametrize("kwargs, text", [
    ({"api_key": 5}, f"{INIT} argument 'api_key' must be str or None, not int"),
    ({"api_key": b"k"}, f"{INIT} argument 'api_key' must be str or None, not bytes"),
    ({"api_key": "k", "auth_verify_url": b"https://z/v1/mcp/verify-key"},
     f"{INIT} argument 'auth_verify_url' must be str or None, not bytes"),
    ({"protected_path_prefixes": 5}, f"{INIT} argument 'protected_path_prefixes' must be an iterable, not int"),
    ({"protected_path_prefixes": ["/mcp", b"/api"]}, "protected_path_prefixes item must be str, not bytes"),
    ({"protected_path_prefixes": "/mcp"},
     f"{INIT} argument 'protected_path_prefixes' must be an iterable of str, not str"),
    ({"protected_path_prefixes": ""}, f"{INIT} argument 'protected_path_prefixes' must be an iterable of str, not str"),
    # a flag that lets requests in without a key takes a bool alone: "false" is true by its truth value
    ({"trust_upstream_corvane_identity": "false"},
     f"{INIT} argument 'trust_upstream_corvane_identity' must be bool, not str"),
    ({"trust_upstream_corvane_identity": 1}, f"{INIT} argument 'trust_upstream_corvane_identity' must be bool, not int"),
    ({"trust_upstream_corvane_identity": None},
     f"{INIT} argument 'trust_upstream_corvane_identity' must be bool, not NoneType"),
])
def test_a_wrong_type_at_construction_is_a_type_error(kwargs, text):
    with pytest.raises(TypeError) as caught:
        wexbrook.ApiKeyWexbrook(object(), **kwargs)
    assert str(caught.value) == text


def test_what_the_constructors_take_is_kept():
    prefixes = (p for p in ["/mcp", "/api"])
    mw = wexbrook.ApiKeyWexbrook(None, api_key="k", auth_verify_url=None, protected_path_prefixes=prefixes)
    assert (mw._api_key, mw._protected_path_prefixes) == ("k", ("/mcp", "/api"))
    assert wexbrook.FixedApiKeyAuthProvider("k")._api_key == "k"
    with pytest.raises(TypeError) as caught:
        wexbrook.FixedApiKeyAuthProvider(b"k")
    assert str(caught.value) == "FixedApiKeyAuthProvider.__init__() argument 'api_key' must be str, not bytes"


@pytest.mark.parametrize("url", [
    "ftp://verifier.example.com/v1/mcp/verify-key", "file:///etc/passwd", "verifier.example.com/verify",
    "127.0.0.1:8080/verify", "https://", "https:///verify", "http://host:99999/verify", "//host/verify",
    "https://?api_key=secret",
])
def test_a_verification_address_that_is_not_http_is_refused(url):
    with pytest.raises(ValueError) as caught:
        wexbrook.ApiKeyWexbrook(object(), auth_verify_url=url)
    assert str(caught.value) == "auth_verify_url must be an http:// or https:// address with a host name"


def test_http_addresses_and_flags_that_are_taken():
    for url in ("https://z/v1/mcp/verify-key?x=1", "HTTP://127.0.0.1:8080/verify", "", None):
        assert wexbrook.ApiKeyWexbrook(None, auth_verify_url=url)._auth_verify_url == url
    for flag in (True, False):
        assert wexbrook.ApiKeyWexbrook(None, trust_upstream_corvane_identity=flag)._trust_upstream_corvane_identity is flag
