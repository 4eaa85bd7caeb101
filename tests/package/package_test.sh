#!/usr/bin/env bash
# Checks what ./build.sh package made. The Debian package is unpacked into a
# temporary folder, not installed: it must hold exactly its own files and no
# build paths, its plug-ins must load from there in lilv (the LV2 with its 19
# labelled presets) and in the plug-in check, its desktop files must validate,
# lintian must find no error, and every place that shows the version must show
# the project's, the app's window title included. The tarball must hold the bundles, the app and INSTALL.
#   package_test.sh BUILD_DIR VERSION APP_ID LV2_URI PLUGIN_CHECK SOURCE_DIR JUCE_DIR
set -u

build=$1 version=$2 app_id=$3 uri=$4 plugin_check=$5 source_dir=$6 juce_dir=$7
deb="$build/quillow_${version}_amd64.deb"
tarball="$build/quillow-${version}-linux-x86_64.tar.gz"
if [ ! -f "$deb" ] || [ ! -f "$tarball" ]; then
    echo "SKIPPED: no quillow $version package in $build (./build.sh package makes it)"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $1"
    failures=$((failures + 1))
}

icon_sizes="16 32 48 64 128 256"
root="$work/deb"
dpkg-deb -x "$deb" "$root" || { echo "FAILED: dpkg-deb could not unpack $deb"; exit 1; }

expected_deb() {
    printf '%s\n' usr/bin/quillow \
        usr/lib/lv2/Quillow.lv2/{dsp.ttl,libQuillow.so,manifest.ttl,ui.ttl} \
        usr/lib/vst3/Quillow.vst3/Contents/Resources/moduleinfo.json \
        usr/lib/vst3/Quillow.vst3/Contents/x86_64-linux/Quillow.so \
        "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
        usr/share/doc/quillow/{changelog.gz,copyright} usr/share/man/man1/quillow.1.gz
    for size in $icon_sizes; do
        echo "usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    done
}
expected_tarball() {
    printf "quillow-$version-linux-x86_64/%s\n" INSTALL quillow \
        Quillow.lv2/{dsp.ttl,libQuillow.so,manifest.ttl,ui.ttl} \
        Quillow.vst3/Contents/Resources/moduleinfo.json Quillow.vst3/Contents/x86_64-linux/Quillow.so
}
if ! diff <(expected_deb | sort) <(cd "$root" && find . ! -type d | sed 's|^\./||' | sort); then
    fail "the package's files differ from the list above (< expected, > found)"
fi
if ! diff <(expected_tarball | sort) <(tar -tzf "$tarball" | grep -v '/$' | sort); then
    fail "the tarball's files differ from the list above (< expected, > found)"
fi
[ -x "$root/usr/bin/quillow" ] || fail "usr/bin/quillow is not executable"

# An icon's size is in its PNG header: width and height, big-endian, from byte 16.
for size in $icon_sizes; do
    read -r w3 w2 w1 w0 h3 h2 h1 h0 < <(od -An -tu1 -j16 -N8 "$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
    [ "$(((w1 << 8) + w0))x$(((h1 << 8) + h0))" = "${size}x${size}" ] && [ $((w3 + w2 + h3 + h2)) -eq 0 ] \
        || fail "the ${size}x${size} icon is not ${size} pixels square"
done

grep -rlaF -e "$source_dir" -e "$build" -e "$juce_dir" "$root" && fail "the files above hold build paths"

dpkg-deb -f "$deb" Depends | grep -q "libc6 (>=" || fail "the package's dependencies were not read from its binaries"

LV2_PATH="$root/usr/lib/lv2" lv2ls | grep -qxF "$uri" || fail "lv2ls does not list $uri in the unpacked LV2 folder"
presets=$(LV2_PATH="$root/usr/lib/lv2" lv2info "$uri" |
    awk '/^[[:space:]]*Presets:/ { on = 1; next } on && /^[[:space:]]*$/ { exit } on { n++ } END { print n + 0 }')
[ "$presets" -eq 19 ] || fail "lv2info lists $presets presets in the unpacked LV2 bundle, not the 19 factory presets"
"$plugin_check" "$root/usr/lib/vst3/Quillow.vst3" || fail "the plug-in check did not pass on the unpacked VST3"
"$plugin_check" "$root/usr/lib/lv2/Quillow.lv2" || fail "the plug-in check did not pass on the unpacked LV2"

desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"
lintian --fail-on error "$deb" || fail "lintian reports errors"

# The version, wherever it is shown.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
grep -q "^  \"Version\": \"$version\",$" "$root/usr/lib/vst3/Quillow.vst3/Contents/Resources/moduleinfo.json" \
    || fail "the VST3 bundle's version is not $version"
grep -qF "doap:revision \"$version\"" "$root/usr/lib/lv2/Quillow.lv2/dsp.ttl" || fail "the LV2 bundle's version is not $version"
grep -qF "<release version=\"$version\"" "$root/usr/share/metainfo/$app_id.metainfo.xml" \
    || fail "the metainfo's release is not $version"
zcat "$root/usr/share/man/man1/quillow.1.gz" | grep -q "^\.TH QUILLOW 1 .* \"Quillow $version\"" \
    || fail "the manual page is not for $version"
zcat "$root/usr/share/doc/quillow/changelog.gz" | head -n 1 | grep -qF "quillow ($version)" \
    || fail "the changelog's entry is not for $version"

# The app from the package, on a display of its own, with a settings folder of its own.
mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" xvfb-run -a -s "-screen 0 1920x1200x24" bash -c '
    "$1" >/dev/null 2>&1 &
    app=$!
    timeout 30 xdotool search --sync --name "$2" >/dev/null
    found=$?
    kill "$app" 2>/dev/null
    wait "$app" 2>/dev/null
    exit "$found"' _ "$root/usr/bin/quillow" "^Quillow ${version//./\\.}\$" \
    || fail "the app did not open a window titled \"Quillow $version\""

[ "$failures" -eq 0 ] || exit 1
echo "PASSED: the quillow $version package and tarball"
