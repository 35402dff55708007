"""Stand-in for the harbex host application.

Only the modules and names that the native core calls live here, written from
what its callers rely on. The native extension modules sit beside these files
at their dotted paths once the build has run.
"""
