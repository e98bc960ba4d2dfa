#!/usr/bin/env bash
# The ODBC tests' data sources, as a CTest fixture.
# Usage: postgres.sh start|stop <dir>
# start: a private PostgreSQL cluster run as user postgres (data under the
# system temporary folder, which that user can enter), listening on
# 127.0.0.1 only on a free port, with an empty database "kovert"; then <dir>
# becomes the ODBCSYSINI folder: odbcinst.ini with the SQLite and PostgreSQL
# drivers, odbc.ini with the DSNs kovert_pg (GBK client encoding) and
# kovert_sqlite, and the files pg_port and pg_data.
# stop: the cluster is stopped and its data removed.
set -euo pipefail
action=$1
dir=$2
bin=/usr/lib/postgresql/15/bin
pg() { runuser -u postgres -- "$@"; }

stop() {
  [ -f "$dir/pg_data" ] || return 0
  data=$(cat "$dir/pg_data")
  if [ -d "$data" ]; then
    pg "$bin/pg_ctl" -D "$data/cluster" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$data"
  fi
  rm -f "$dir/pg_data" "$dir/pg_port"
}

case "$action" in
  start)
    stop
    mkdir -p "$dir"
    data=$(mktemp -d "${TMPDIR:-/tmp}/kovert-pg.XXXXXX")
    chown postgres "$data"
    echo "$data" >"$dir/pg_data"
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    pg "$bin/initdb" -D "$data/cluster" -E UTF8 --locale=C.UTF-8 -A trust -U postgres >"$data/initdb.log" 2>&1
    pg "$bin/pg_ctl" -D "$data/cluster" -l "$data/server.log" \
       -o "-p $port -k $data -c listen_addresses=127.0.0.1" -w start >/dev/null
    pg "$bin/createdb" -h 127.0.0.1 -p "$port" -U postgres kovert
    echo "$port" >"$dir/pg_port"
    cat >"$dir/odbcinst.ini" <<INI
[SQLite3]
Driver=/usr/lib/i386-linux-gnu/odbc/libsqlite3odbc.so

[PostgreSQL ANSI]
Driver=/usr/lib/i386-linux-gnu/odbc/psqlodbca.so
INI
    cat >"$dir/odbc.ini" <<INI
[kovert_pg]
Driver=PostgreSQL ANSI
Servername=127.0.0.1
Port=$port
Database=kovert
Username=postgres
ConnSettings=SET client_encoding TO 'GBK'
BoolsAsChar=0

[kovert_sqlite]
Driver=SQLite3
Database=$dir/dsn.sqlite
INI
    ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop <dir>" >&2; exit 2 ;;
esac
