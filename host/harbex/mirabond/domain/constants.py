"""Seller-data domain constants (stand-in)."""

# Reason given when the browser session of an account that failed
# authentication is closed.
ACCOUNT_FAILURE_REASON_AUTHENTICATION = "account_authentication_failed"
