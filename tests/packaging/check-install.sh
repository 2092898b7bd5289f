#!/usr/bin/env bash
# Installs a build into a scratch prefix and checks what a desktop finds there: the expected files
# and nothing else, the references between them (the menu entry's program and icon, the metainfo's
# launchable and version), the manual page, and what the freedesktop validators say.
# A validator that is missing is reported and the test is skipped (exit 77) once every other check
# has passed; scripts/setup.sh installs both.
#
# usage: check-install.sh BUILD-DIR
set -uo pipefail
build=$1
app_id=io.github.glimmerbox.Glimmerbox

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
prefix=$root/usr
export GLIMMERBOX_HOME=$scratch/home

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
skipped=()

if ! cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log"
  echo "FAIL: cmake --install $build did not succeed"
  exit 1
fi

# Exactly these files, each where it belongs.
expected=(
  bin/glimmerbox
  bin/glimmerbox-cli
  "share/applications/$app_id.desktop"
  share/icons/hicolor/scalable/apps/glimmerbox.svg
  "share/metainfo/$app_id.metainfo.xml"
  share/man/man1/glimmerbox-cli.1
  share/doc/glimmerbox/README.md
)
for path in "${expected[@]}"; do
  [ -s "$prefix/$path" ] || fail "$path was not installed"
done
for program in bin/glimmerbox bin/glimmerbox-cli; do
  [ -x "$prefix/$program" ] || fail "$program is not executable"
done
installed=$(sed -n "s|^-- Installing: $prefix/||p; s|^-- Up-to-date: $prefix/||p" "$scratch/install.log" | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$installed" != "$wanted" ]; then
  fail "the installed files differ from the expected ones:"
  diff <(echo "$wanted") <(echo "$installed")
fi
for path in $installed; do
  [ -e "$prefix/$path" ] || fail "$path was reported as installed but does not exist"
done

# The menu entry starts the installed program, with the files it is given, and shows the installed icon.
desktop=$prefix/share/applications/$app_id.desktop
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = "glimmerbox %F" ] || fail "Exec is '$(key Exec)', not 'glimmerbox %F'"
[ -x "$prefix/bin/$(key Exec | cut -d' ' -f1)" ] || fail "Exec names no installed program"
icon=$prefix/share/icons/hicolor/scalable/apps/$(key Icon).svg
[ -s "$icon" ] || fail "Icon '$(key Icon)' has no installed SVG"
grep -q '^MimeType=.*image/jpeg;' "$desktop" || fail "the menu entry does not offer to open JPEG files"
if ! command -v xmllint >/dev/null; then
  skipped+=("xmllint is not installed (package libxml2-utils): the icon's XML was not checked")
elif [ -s "$icon" ]; then
  xmllint --noout "$icon" || fail "the icon is not well-formed XML"
  [ "$(xmllint --xpath 'local-name(/*)' "$icon" 2>/dev/null)" = svg ] || fail "the icon is not an SVG image"
fi

# The metainfo names the installed menu entry and this build's version.
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo's id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app_id.desktop"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no default screenshot"
version=$("$prefix/bin/glimmerbox-cli" --version | sed -n 's/^glimmerbox-cli \([0-9]*\.[0-9]*\.[0-9]*\)\..*/\1/p')
[ -n "$version" ] || fail "the installed glimmerbox-cli does not print its version"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" ||
  fail "the metainfo has no release entry for version $version"

# The manual page has a section for every command whose help the tool's overview points to, made from
# that command's current help, and renders without complaint.
manpage=$prefix/share/man/man1/glimmerbox-cli.1
plain=$(sed -e 's/\\-/-/g' -e 's/\\e/\\/g' "$manpage")
commands=$("$prefix/bin/glimmerbox-cli" --help | sed -n 's/^.*glimmerbox-cli \([a-z-]*\) .*(\1 --help).*$/\1/p')
[ -n "$commands" ] || fail "glimmerbox-cli --help names no command"
for command in $commands; do
  upper=$(tr '[:lower:]' '[:upper:]' <<<"$command")
  grep -q "^\\.SH \"$upper COMMAND\"\$" "$manpage" || fail "the manual page has no section for '$command'"
  while IFS= read -r line; do
    line=${line#usage: }
    line=${line#"${line%%[! ]*}"}
    grep -qF -- "$line" <<<"$plain" || fail "the manual page lacks '$line' of '$command --help'"
  done < <("$prefix/bin/glimmerbox-cli" "$command" --help)
done
if command -v groff >/dev/null; then
  warnings=$(groff -man -Tutf8 -ww -z "$manpage" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
  rendered=$(groff -man -Tutf8 -P-cbou "$manpage" 2>/dev/null)
  for header in NAME SYNOPSIS $(tr '[:lower:]' '[:upper:]' <<<"$commands" | sed 's/$/_COMMAND/'); do
    grep -qx "${header//_/ }" <<<"$rendered" || fail "the rendered manual page has no heading '${header//_/ }'"
  done
else
  skipped+=("groff is not installed: the manual page was checked as text only")
fi

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $app_id.desktop"
else
  skipped+=("desktop-file-validate is not installed (package desktop-file-utils)")
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate rejects the metainfo"
  # The tree check also finds the menu entry the metainfo launches.
  appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree rejects the installed tree"
else
  skipped+=("appstreamcli is not installed (package appstream)")
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
if [ ${#skipped[@]} -gt 0 ]; then
  printf 'SKIPPED: %s\n' "${skipped[@]}"
  exit 77
fi
echo "the installed files are complete and valid"
