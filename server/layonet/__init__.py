"""Loopback content server: a SOAP 1.2 service of 81 operations plus file downloads."""
