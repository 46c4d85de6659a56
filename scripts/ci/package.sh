#!/usr/bin/env bash
# CI: builds the Debian package (lintian must report no errors), validates the desktop entry and the AppStream
# metainfo as installed, and installs the package in a fresh Debian 12 root (scripts/ci/install-test.sh).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bash scripts/setup.sh package
desktop-file-validate dist/de.tavessa.Tavessa.desktop
appstreamcli validate --no-net dist/de.tavessa.Tavessa.metainfo.xml
# Installed as a school installs it, in a fresh Debian 12 root: locked until the password is set.
bash scripts/ci/install-test.sh bookworm "$(ls build-package/tavessa_*.deb)"
