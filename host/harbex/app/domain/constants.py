"""Constants of the host's application domain used by the Git binding."""

GIT_DEFAULT_BRANCH = "main"
GIT_MIN_VERSION = (2, 30)
