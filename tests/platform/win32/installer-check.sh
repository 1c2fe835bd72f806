#!/bin/sh
# The Windows installer under Wine, in a Wine prefix made for it and removed after. Its tables
# first: Russian texts in code page 1251, a Russian step for every action, the company, the
# shortcut's working folder, the PATH entry last. Then, by the keyboard through its Russian
# dialogs, and again silently: an install puts the files of the release archive into
# "Program Files\Quorvex", a Start-menu shortcut with the program's icon that starts in the
# user's Documents, the folder last on the system PATH and an entry in the list of installed
# programs; the installed quorvex-cli recodes a table by its path and by its name along PATH; an
# uninstall leaves nothing of it behind, and a cancelled install changes nothing. The package
# replaces an older version of itself and leaves a newer one alone.
# Usage: installer-check.sh PACKAGE.msi ARCHIVE.zip PREFIX DRIVER.exe
# DRIVER.exe is the desktop test's driver, which works the dialogs; they need an X display.
# Needs Wine, and msiinfo and msibuild (msitools) to read the package and make other versions of it.
set -eu
msi=$1
zip=$2
export WINEPREFIX=$3
driver=$4
# No Mono or Gecko dialog, and no menu entries or icons of the host's desktop made for shortcuts.
# Russian code pages: reg writes its answers in 866.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEDEBUG=-all LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8
[ -n "${DISPLAY:-}" ] || { echo "installer-check: no X display for the installer's dialogs" >&2; exit 1; }
# The programs' company, as their version resources name it.
company='Кворвекс-Лаб'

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

# A table of the package as msiinfo writes it (UTF-8, tabs), without its three header lines.
table() { msiinfo export "$1" "$2" | tr -d '\r' | tail -n +4; }
property() { table "$1" Property | sed -n "s/^$2	//p"; }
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
  wine reg query "$1" /v "$2" 2>/dev/null | iconv -f CP866 -t UTF-8 | tr -d '\r' | sed -n "s/^    $2    REG_[A-Z_]*    //p"
}
# A PATH without empty entries: Wine, taking off an entry put last, leaves the ";" before it.
entries() { printf '%s' "$1" | sed 's/;;*/;/g; s/^;//; s/;$//'; }
key_exists() { wine reg query "$1" >/dev/null 2>&1; }

folder='C:\Program Files\Quorvex\'
installed="$WINEPREFIX/drive_c/Program Files/Quorvex"

# The package's tables. Texts in code page 1251, the company's name, Russian as the language.
russian() { printf '%s' "$1" | grep -q '[А-яЁё]'; }
msiinfo export "$msi" _ForceCodepage | tr -d '\r' | grep -qx '1251	_ForceCodepage' || fail "the package's texts are not in code page 1251"
[ "$(property "$msi" Manufacturer)" = "$company" ] || fail "the manufacturer is not $company: $(property "$msi" Manufacturer)"
[ "$(property "$msi" ProductLanguage)" = 1049 ] || fail "the package's language is not Russian"
summary=$(msiinfo suminfo "$msi")
printf '%s\n' "$summary" | grep -qx "Author: $company" || fail "the summary's author is not $company"
printf '%s\n' "$summary" | grep -qx 'Template: x64;1049' || fail "the summary's languages are not Russian"
# Every dialog of the UI sequence is there, with a Russian title, and Enter and Esc press buttons
# of its own; every text and button on it is Russian.
dialogs=$(table "$msi" Dialog)
controls=$(table "$msi" Control)
for dialog in WelcomeDlg MaintenanceDlg ProgressDlg ExitDialog UserExit FatalError; do
  table "$msi" InstallUISequence | cut -f1 | grep -qx "$dialog" || fail "the UI sequence does not show $dialog"
  row=$(printf '%s\n' "$dialogs" | awk -F '\t' -v d="$dialog" '$1 == d')
  [ -n "$row" ] || fail "no dialog $dialog"
  russian "$(printf '%s' "$row" | cut -f7)" || fail "the dialog $dialog has no Russian title"
  for key in 9 10; do
    button=$(printf '%s' "$row" | cut -f"$key")
    printf '%s\n' "$controls" | awk -F '\t' -v d="$dialog" -v c="$button" '$1 == d && $2 == c && $3 == "PushButton"' | grep -q . ||
      fail "Enter or Esc in $dialog presses no button of its own ($button)"
  done
done
printf '%s\n' "$controls" | awk -F '\t' '($3 == "Text" || $3 == "PushButton") && $10 != "" { print $1 "." $2 "\t" $10 }' |
  while IFS='	' read -r name text; do
    russian "$text" || fail "the control $name is not Russian: $text"
  done
# A Russian step shown for every action the install and the uninstall run.
steps=$(table "$msi" ActionText)
for action in $(table "$msi" InstallExecuteSequence | cut -f1) $(table "$msi" InstallUISequence | cut -f1); do
  ! printf '%s\n' "$dialogs" | cut -f1 | grep -qx "$action" || continue
  [ "$action" = ExecuteAction ] && continue
  russian "$(printf '%s\n' "$steps" | awk -F '\t' -v a="$action" '$1 == a { print $2 }')" || fail "the action $action shows no Russian step"
done
# The shortcut: a Russian description, started in the user's Documents.
shortcut=$(table "$msi" Shortcut | awk -F '\t' '$1 == "StartMenu"')
russian "$(printf '%s' "$shortcut" | cut -f7)" || fail "the shortcut's description is not Russian"
[ "$(printf '%s' "$shortcut" | cut -f12)" = PersonalFolder ] || fail "the shortcut does not start in the user's Documents"
russian "$(table "$msi" LaunchCondition | cut -f2)" || fail "the refusal of a downgrade is not Russian"
# The install folder put last on the system PATH, and taken off again.
[ "$(table "$msi" Environment | cut -f2-4)" = "=-*Path	[~];[INSTALLDIR]	Cli" ] || fail "the PATH entry is not put last: $(table "$msi" Environment)"
say "the package's tables: Russian, $company, its steps, its shortcut, its PATH entry"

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
  printf '%s' "$link" | grep -aq 'C:\\users\\[^\\]*\\Documents\\' || fail "the shortcut does not start in the user's Documents"
  msiinfo extract "$msi" Icon.quorvex.ico >"$work/icon"
  cmp -s "$work/icon" "$(winepath -u "$icon")" || fail "the shortcut's icon $icon is not the program's icon"

  path=$(value "$environment_key" Path)
  [ "$(printf '%s\n' "$path" | tr ';' '\n' | grep -cxF "$folder")" -eq 1 ] || fail "the system PATH does not name $folder once: $path"
  [ "$(entries "$path")" = "$(entries "$path_before;$folder")" ] || fail "the system PATH is not the old one and $folder last: $path"

  key="$uninstall_key\\$code"
  for pair in "DisplayName=Quorvex" "DisplayVersion=$expected" "Publisher=$company" "InstallLocation=$folder"; do
    [ "$(value "$key" "${pair%%=*}")" = "${pair#*=}" ] || fail "the uninstall entry's ${pair%%=*} is not ${pair#*=}: $(value "$key" "${pair%%=*}")"
  done
  [ "$(value "$products_key\\$(packed "$code")" ProductIcon)" = "$icon" ] || fail "the installed program's entry has not the shortcut's icon"
  say "installed in $folder, on the system PATH, with its shortcut and its uninstall entry"
}

check_removed() {
  [ ! -e "$installed" ] || fail "$folder is left after the uninstall"
  [ -z "$(shortcuts)" ] || fail "the shortcut is left after the uninstall: $(shortcuts)"
  [ "$(entries "$(value "$environment_key" Path)")" = "$(entries "$path_before")" ] || fail "the system PATH is not as before the install: $(value "$environment_key" Path)"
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

# By the keyboard through the dialogs: an install cancelled with Esc, an install, then the
# installed version removed by the same package; again an install, and msiexec /x as the list
# of installed programs runs it; the welcome's picture taken on the way. After
# the silent run: Wine's cmd ends its search at the empty entry that its uninstall leaves on PATH,
# so the name along PATH is tried there only.
by_keys() {
  wine "$driver" installer "Z:$msi" "$@" </dev/null >"$work/driver" 2>&1 || fail "the installer's dialogs: $(cat "$work/driver")"
  say "the installer's dialogs, $1: $(tail -n 1 "$work/driver")"
}
by_keys cancel
check_removed "$code"
by_keys install "Z:$work/welcome.png"
[ "$(od -An -tx1 -N4 "$work/welcome.png" | tr -d ' \n')" = 89504e47 ] || fail "no picture of the welcome dialog"
check_installed "$version"
check_recoding "installed by the dialogs" one.dbf wine "${folder}quorvex-cli.exe" --to-windows "Z:$work/one.dbf"
by_keys remove
check_removed "$code"
by_keys install
check_installed "$version"
by_keys uninstall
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
  msibuild "$other" -s "Quorvex $1" "$company" "$template" "{$(tr 'a-f' 'A-F' </proc/sys/kernel/random/uuid)}"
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

# A newer version left alone: the install refused, silently and through the dialogs (a box says
# why, then the failure's dialog), the newer one as it was.
newer="$((${version%%.*} + 1)).0.0"
other_version "$newer"
! msiexec /i "$msi" || fail "$msi installed over version $newer"
by_keys refused
! key_exists "$uninstall_key\\$code" || fail "$msi installed beside version $newer"
[ "$(value "$uninstall_key\\$product" DisplayVersion)" = "$newer" ] || fail "$msi replaced version $newer"
must /x "$other"
check_removed "$code" "$product"
say "$version left version $newer alone"
