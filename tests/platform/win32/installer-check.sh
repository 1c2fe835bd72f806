#!/bin/sh
# The Windows installer under Wine, in a Wine prefix made for it and removed after: a silent
# install puts the files of the release archive into "Program Files\Quorvex", a Start-menu
# shortcut with the program's icon, the folder on the system PATH and an entry in the list of
# installed programs; the installed quorvex-cli.exe recodes a table by its path and by its name
# along PATH; a silent uninstall leaves nothing of it behind. The package replaces an older
# version of itself and leaves a newer one alone.
# Usage: installer-check.sh PACKAGE.msi ARCHIVE.zip PREFIX
# Needs Wine, and msiinfo and msibuild (msitools) to read the package and make other versions of it.
set -eu
msi=$1
zip=$2
export WINEPREFIX=$3
# No Mono or Gecko dialog, and no menu entries or icons of the host's desktop made for shortcuts.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEDEBUG=-all

# Paths hold backslashes: printed as they are.
say() { printf 'installer-check: %s\n' "$*"; }
fail() {
  say "$*" >&2
  exit 1
}

work=$(mktemp -d)
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX" "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

property() { msiinfo export "$1" Property | tr -d '\r' | sed -n "s/^$2	//p"; }
code=$(property "$msi" ProductCode)
version=$(property "$msi" ProductVersion)
upgrade_code=$(property "$msi" UpgradeCode)
[ -n "$code" ] && [ -n "$version" ] && [ -n "$upgrade_code" ] || fail "$msi names no product, version or upgrade code"

# Windows Installer's keys name a code by its packed form: each of the first three groups
# reversed, then each pair of digits swapped.
packed() {
  printf '%s\n' "$1" | tr -d '{}-' | awk '{
    packed = ""
    for (i = 8; i >= 1; i--) packed = packed substr($0, i, 1)
    for (i = 12; i >= 9; i--) packed = packed substr($0, i, 1)
    for (i = 16; i >= 13; i--) packed = packed substr($0, i, 1)
    for (i = 17; i < 32; i += 2) packed = packed substr($0, i + 1, 1) substr($0, i, 1)
    print packed
  }'
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
products_key='HKLM\Software\Classes\Installer\Products'
environment_key='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
# A value as reg shows it ("    NAME    REG_SZ    VALUE"), empty when the key or value is missing.
value() {
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^    $2    REG_[A-Z_]*    //p"
}
key_exists() { wine reg query "$1" >/dev/null 2>&1; }

folder='C:\Program Files\Quorvex\'
installed="$WINEPREFIX/drive_c/Program Files/Quorvex"

say "a Wine prefix of its own, $WINEPREFIX"
rm -rf "$WINEPREFIX"
wineboot -i </dev/null >/dev/null 2>&1 || true
wineserver -w
[ -f "$WINEPREFIX/system.reg" ] || fail "wineboot made no prefix"
path_before=$(value "$environment_key" Path)
[ -n "$path_before" ] || fail "the new prefix has no system PATH"
(cd "$WINEPREFIX/drive_c" && find . | sort) >"$work/files-before"

# The release archive, to compare the installed files with.
mkdir "$work/archive"
(cd "$work/archive" && cmake -E tar xf "$zip")
archive=$(find "$work/archive" -mindepth 1 -maxdepth 1 -type d)
[ -d "$archive" ] || fail "$zip holds no folder"

# msiexec ACTION PACKAGE, silent, with its log kept for a failure's message.
msiexec() {
  wine msiexec "$1" "Z:$2" /qn "/l*" "Z:$work/msiexec.log" </dev/null >/dev/null 2>&1
}
# The same, where it must succeed.
must() {
  msiexec "$1" "$2" || fail "msiexec $1 $2 failed; the end of its log:
$(iconv -f CP1251 -t UTF-8 "$work/msiexec.log" 2>/dev/null | grep -v "^Property(" | tail -n 15)"
}

# A dBASE III table of one record: one character field NAME, 10 wide, holding "Привет" in CP866.
make_table() {
  {
    printf '\003\173\004\005\001\000\000\000\101\000\013\000'
    printf '\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\145\000\000'
    printf 'NAME\000\000\000\000\000\000\000C\000\000\000\000\012\000'
    printf '\000\000\000\000\000\000\000\000\000\000\000\000\000\000\015'
    printf ' \217\340\250\242\245\342    \032'
  } >"$1"
}
# The installed program, run as given, converted the table: it said so (into a file, in the
# console's page 866 with CR LF, as Windows' console programs write there), ended with 0, and the
# field holds "Привет" in CP1251.
check_recoding() {
  how=$1
  table=$2
  shift 2
  make_table "$work/$table"
  status=0
  (cd "$work" && "$@" </dev/null >"$work/output" 2>&1) || status=$?
  output=$(iconv -f CP866 -t UTF-8 <"$work/output" | tr -d '\r')
  [ "$status" -eq 0 ] || fail "quorvex-cli.exe $how ended with $status: $output"
  printf '%s\n' "$output" | grep -qx 'Файл отконвертирован' || fail "quorvex-cli.exe $how did not report the table converted: $output"
  [ "$(od -An -tx1 -j66 -N6 "$work/$table" | tr -d ' \n')" = cff0e8e2e5f2 ] || fail "quorvex-cli.exe $how left the table's text not in CP1251"
  say "quorvex-cli.exe $how converted $table"
}

# The Start-menu shortcuts named Quorvex: the all-users menu's, or the user's where Wine puts
# the shortcuts of a package for all users.
shortcuts() { find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Quorvex.lnk'; }

check_installed() {
  expected=$1
  installed_files=$(cd "$installed" 2>/dev/null && find . -type f | sort) || fail "no folder $folder"
  archive_files=$(cd "$archive" && find . -type f | sort)
  [ "$installed_files" = "$archive_files" ] || fail "$folder holds \"$installed_files\", the archive \"$archive_files\""
  for file in $archive_files; do
    cmp -s "$archive/$file" "$installed/$file" || fail "$folder$file differs from the archive's"
  done

  [ "$(shortcuts | wc -l)" -eq 1 ] || fail "not one Start-menu shortcut Quorvex.lnk: $(shortcuts)"
  # A shell link holds its paths in UTF-16: without the zero bytes they read as ASCII.
  link=$(tr -d '\000' <"$(shortcuts)")
  printf '%s' "$link" | grep -aqF "${folder}quorvex.exe" || fail "the shortcut does not start ${folder}quorvex.exe"
  icon=$(printf '%s' "$link" | grep -ao 'C:\\windows\\Installer\\{[0-9A-F-]*}\\quorvex\.ico' | head -n 1)
  [ -n "$icon" ] || fail "the shortcut has no icon of the package"
  msiinfo extract "$msi" Icon.quorvex.ico >"$work/icon"
  cmp -s "$work/icon" "$(winepath -u "$icon")" || fail "the shortcut's icon $icon is not the program's icon"

  path=$(value "$environment_key" Path)
  [ "$(printf '%s\n' "$path" | tr ';' '\n' | grep -cxF "$folder")" -eq 1 ] || fail "the system PATH does not name $folder once: $path"
  [ "$path" = "$folder;$path_before" ] || fail "the system PATH is not $folder before the old one: $path"

  key="$uninstall_key\\$code"
  for pair in "DisplayName=Quorvex" "DisplayVersion=$expected" "Publisher=Quorvex" "InstallLocation=$folder"; do
    [ "$(value "$key" "${pair%%=*}")" = "${pair#*=}" ] || fail "the uninstall entry's ${pair%%=*} is not ${pair#*=}: $(value "$key" "${pair%%=*}")"
  done
  [ "$(value "$products_key\\$(packed "$code")" ProductIcon)" = "$icon" ] || fail "the installed program's entry has not the shortcut's icon"
  say "installed in $folder, on the system PATH, with its shortcut and its uninstall entry"
}

check_removed() {
  [ ! -e "$installed" ] || fail "$folder is left after the uninstall"
  [ -z "$(shortcuts)" ] || fail "the shortcut is left after the uninstall: $(shortcuts)"
  [ "$(value "$environment_key" Path)" = "$path_before" ] || fail "the system PATH is not as before the install: $(value "$environment_key" Path)"
  for product in "$@"; do
    ! key_exists "$uninstall_key\\$product" || fail "the uninstall entry $product is left"
  done
  # The registry is on disk once the Wine server has ended; Windows Installer's own folder stays.
  wineserver -w
  (cd "$WINEPREFIX/drive_c" && find . | sort | grep -vx './windows/Installer') >"$work/files-after"
  diff "$work/files-before" "$work/files-after" >"$work/files-left" || fail "files are left: $(grep '^>' "$work/files-left")"
  # Nothing names the program, its upgrade code or its product codes (plain or packed).
  pattern="quorvex|$(packed "$upgrade_code")"
  for product in "$@"; do
    pattern="$pattern|$(printf '%s' "$product" | tr -d '{}')|$(packed "$product")"
  done
  left=$(grep -iE "$pattern" "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" "$WINEPREFIX/userdef.reg" || true)
  [ -z "$left" ] || fail "registry entries are left: $left"
  say "uninstalled, nothing left"
}

must /i "$msi"
check_installed "$version"
check_recoding "by its path" one.dbf wine "${folder}quorvex-cli.exe" --to-windows "Z:$work/one.dbf"
check_recoding "along PATH" two.dbf wine cmd /c quorvex-cli --to-windows "Z:$work/two.dbf"
must /x "$msi"
check_removed "$code"

# The same package as another version: another product code and package code. Each is installed
# only where no version is, so that only this package's own upgrade rules are put to the test.
other_version() {
  other=$work/quorvex-$1.msi
  product="{$(tr 'a-f' 'A-F' </proc/sys/kernel/random/uuid)}"
  cp "$msi" "$other"
  msibuild "$other" -q "UPDATE \`Property\` SET \`Value\` = '$1' WHERE \`Property\` = 'ProductVersion'"
  msibuild "$other" -q "UPDATE \`Property\` SET \`Value\` = '$product' WHERE \`Property\` = 'ProductCode'"
  template=$(msiinfo suminfo "$msi" | sed -n 's/^Template: //p')
  msibuild "$other" -s "Quorvex $1" Quorvex "$template" "{$(tr 'a-f' 'A-F' </proc/sys/kernel/random/uuid)}"
  must /i "$other"
  [ "$(value "$uninstall_key\\$product" DisplayVersion)" = "$1" ] || fail "version $1 is not installed"
}

# An older version replaced: a plainly older one, and one older in the fourth part only, which
# Windows Installer, comparing three parts, takes for the same version.
replaces() {
  other_version "$1"
  must /i "$msi"
  ! key_exists "$uninstall_key\\$product" || fail "version $1 is still installed beside $version"
  check_installed "$version"
  must /x "$msi"
  check_removed "$code" "$product"
  say "$version replaced version $1"
}
case $version in
  0.0.*) fail "version $version leaves no older one to upgrade from" ;;
  *.*.*.*) [ "${version##*.}" -eq 0 ] || replaces "${version%.*}.$((${version##*.} - 1))" ;;
esac
replaces 0.0.1

# A newer version left alone: the install refused, the newer one as it was.
newer="$((${version%%.*} + 1)).0.0"
other_version "$newer"
! msiexec /i "$msi" || fail "$msi installed over version $newer"
! key_exists "$uninstall_key\\$code" || fail "$msi installed beside version $newer"
[ "$(value "$uninstall_key\\$product" DisplayVersion)" = "$newer" ] || fail "$msi replaced version $newer"
must /x "$other"
check_removed "$code" "$product"
say "$version left version $newer alone"
