#!/usr/bin/env bash
# CI: builds the Debian package (lintian must report no errors) and validates the desktop entry and the
# AppStream metainfo as installed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
bash scripts/setup.sh package
desktop-file-validate dist/de.tavessa.Tavessa.desktop
appstreamcli validate --no-net dist/de.tavessa.Tavessa.metainfo.xml
