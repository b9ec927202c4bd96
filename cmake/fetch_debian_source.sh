#!/usr/bin/env bash
# Fetches and unpacks one Debian source package: fetch_debian_source.sh PACKAGE VERSION DIR
# apt works from a private configuration in DIR/apt, with deb-src entries for the archives and
# releases that this machine's own apt sources name, so those stay untouched; apt checks the
# source files' hashes against the archive's signed index. The package unpacks into DIR/source.
set -euo pipefail
package=$1
version=$2
dir=$3

apt_dir="$dir/apt"
rm -rf "$apt_dir" "$dir/source"
mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$dir/download"

# The machine's sources, as deb-src: deb822 files change their Types, one-line files their type.
shopt -s nullglob
for sources in /etc/apt/sources.list.d/*.sources; do
    sed -E 's/^Types:.*/Types: deb-src/' "$sources" >"$apt_dir/sources/$(basename "$sources")"
done
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] && sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$list" >"$apt_dir/sources/$(basename "$list")"
done

apt_options=(
    -o Dir::Etc::SourceList=/dev/null
    -o Dir::Etc::SourceParts="$apt_dir/sources"
    -o Dir::State::Lists="$apt_dir/lists"
    -o Dir::Cache="$apt_dir/cache"
    -o Debug::NoLocking=true
    -o APT::Sandbox::User="$(id -un)"
)
apt-get "${apt_options[@]}" -q update
(cd "$dir/download" && apt-get "${apt_options[@]}" -q source --download-only "$package=$version")
# apt has checked the files against the signed index; the .dsc's own signature needs a keyring
# that this machine need not have.
dpkg-source --no-check -x "$dir/download/${package}_${version#*:}.dsc" "$dir/source"
