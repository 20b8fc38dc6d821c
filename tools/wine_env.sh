# Sourced by the scripts: the Wine environment every run of the package uses.
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-qln}"
# A new prefix offers Wine's .NET and HTML add-ons, which cannot be had here;
# without winedbg a crashing program ends at once instead of waiting in the
# debugger until a test's timeout.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}"
export WINEDEBUG="${WINEDEBUG:--all}"

# Creates the prefix once.
qln_ensure_wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    WINEARCH=win32 wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
}
