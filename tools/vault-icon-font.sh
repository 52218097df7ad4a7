#!/usr/bin/env bash
# Makes frontend_app/workspace/vaults/vaultIcons.woff2, the vault list's action icons as a font of
# six glyphs, from the Lucide icon font of the npm package lucide-static (ISC licence): the package
# is fetched into a temporary folder with npm, its font cut down with fontTools (python3-fonttools,
# python3-brotli). Prints the code point of each icon for vaultIcons.css.
# Run again only to change the icons or their version.
set -euo pipefail
cd "$(dirname "$0")/.."

VERSION=1.87.0
ICONS=(external-link pencil share-2 history save trash-2)
out=frontend_app/workspace/vaults/vaultIcons.woff2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "lucide-static@$VERSION" >/dev/null && tar xzf lucide-static-*.tgz)

unicodes=$(/usr/bin/python3 - "$work/package/font/codepoints.json" "${ICONS[@]}" <<'PY'
import json, sys
points = json.load(open(sys.argv[1]))
for name in sys.argv[2:]:
    print(f"{name} U+{points[name]:04X}", file=sys.stderr)
print(",".join(f"U+{points[name]:04X}" for name in sys.argv[2:]))
PY
)
# The font's ligature tables do not survive cutting down (nor are they needed): they are dropped.
/usr/bin/python3 -m fontTools.subset "$work/package/font/lucide.ttf" --unicodes="$unicodes" \
  --flavor=woff2 --no-hinting --drop-tables+=GSUB,GPOS,GDEF --layout-features= --output-file="$out"
echo "wrote $out"
