#!/usr/bin/env bash
# Saves a tag into a copy of every JPEG below a folder with glimmerbox-cli and checks, with
# exiftool as the independent reader, that nothing but the UserComment changed: every tag outside
# the System, File, Composite and ExifTool groups reads the same before and after (thumbnail and
# preview offsets may move; the thumbnail and preview bytes themselves must stay equal).
# usage: check-save-preserves.sh <glimmerbox-cli> <folder> [<scratch folder> [<command words>]]
# The command words (default "tags --set Place=Rome") are split at spaces and given before the copy.
# Prints one line per photo that changed or was refused and a summary; exits 1 when any did.
set -uo pipefail
cli=${1:?usage: check-save-preserves.sh <glimmerbox-cli> <folder> [scratch]}
root=${2:?usage: check-save-preserves.sh <glimmerbox-cli> <folder> [scratch]}
scratch=${3:-$(mktemp -d)}
read -ra command <<< "${4:-tags --set Place=Rome}"
mkdir -p "$scratch"
export GLIMMERBOX_HOME="$scratch/home"
mkdir -p "$GLIMMERBOX_HOME"

# Tags that a save may move or that describe the file rather than the photo.
ignore='^\[(System|File|Composite|ExifTool)\]|UserComment|ThumbnailOffset|PreviewImageStart|JpgFromRawStart|OtherImageStart|PreviewImage |ThumbnailImage |OffsetSchema'

dump() { exiftool -a -G1 -n -s -sort -q -q "$1" 2>/dev/null | grep -Ev "$ignore"; }

total=0 changed=0 refused=0 saved=0
while IFS= read -r -d '' photo; do
  total=$((total + 1))
  copy="$scratch/$total-$(basename "$photo")"
  cp "$photo" "$copy"
  before=$(dump "$copy")
  thumb_before=$(exiftool -b -ThumbnailImage "$copy" 2>/dev/null | sha1sum)
  preview_before=$(exiftool -b -PreviewImage "$copy" 2>/dev/null | sha1sum)
  if ! "$cli" "${command[@]}" "$copy" >/dev/null 2>"$scratch/err"; then
    refused=$((refused + 1))
    echo "refused: $photo: $(head -c 300 "$scratch/err")"
    continue
  fi
  saved=$((saved + 1))
  after=$(dump "$copy")
  thumb_after=$(exiftool -b -ThumbnailImage "$copy" 2>/dev/null | sha1sum)
  preview_after=$(exiftool -b -PreviewImage "$copy" 2>/dev/null | sha1sum)
  if [ "$before" != "$after" ] || [ "$thumb_before" != "$thumb_after" ] || [ "$preview_before" != "$preview_after" ]; then
    changed=$((changed + 1))
    echo "changed: $photo"
    diff <(echo "$before") <(echo "$after") | head -8 | sed 's/^/    /'
    [ "$thumb_before" != "$thumb_after" ] && echo "    thumbnail bytes differ"
    [ "$preview_before" != "$preview_after" ] && echo "    preview bytes differ"
  fi
done < <(find "$root" -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) -print0 | sort -z)

echo "$total photos: $saved saved, $changed changed something besides the UserComment, $refused refused"
[ "$changed" -eq 0 ] && [ "$refused" -eq 0 ]
