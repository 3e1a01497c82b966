#!/usr/bin/env bash
# Regenerates proxy/replies/MimeTypeRows.inc: fetches the mime-db registry list with npm into a temporary
# folder (nothing is kept) and reads Debian's /etc/mime.types (package media-types).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
npm install --silent --prefix "$work" mime-db >/dev/null
/usr/bin/python3 "$here/make_mime_rows.py" "$work/node_modules/mime-db/db.json" /etc/mime.types \
  "$here/mime-rows.in" "$here/../replies/MimeTypeRows.inc"
echo "wrote $here/../replies/MimeTypeRows.inc (mime-db $(node -p "require('$work/node_modules/mime-db/package.json').version"))"
