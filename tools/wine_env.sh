# Sourced by the scripts: the Wine environment every run of the package uses.
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-qln}"
# A new prefix offers Wine's .NET and HTML add-ons, which cannot be had here.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEDEBUG="${WINEDEBUG:--all}"

# Creates the prefix once.
qln_ensure_wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    WINEARCH=win32 wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
}
