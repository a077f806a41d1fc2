#!/usr/bin/env python3
"""Serves the page's static folder on localhost until Ctrl+C.

usage: serve.py FOLDER [PORT]   (PORT absent: 8080, or the next free one up to 8099; 0: any free one)
"""
import functools
import http.server
import signal
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    # The module and its data are served with the types browsers insist on; nothing is cached,
    # so a rebuilt page is the one that loads.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript', '.data': 'application/octet-stream'}

    def end_headers(self):
        self.send_header('Cache-Control', 'no-store')
        super().end_headers()

    def log_message(self, format, *args):
        pass  # quiet: the address is what the user needs


def stop(signum, frame):
    raise KeyboardInterrupt


def main():
    # Ctrl+C stops the server however it was started (a background job starts with it ignored).
    signal.signal(signal.SIGINT, stop)
    signal.signal(signal.SIGTERM, stop)
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else None
    handler = functools.partial(Handler, directory=folder)
    server = None
    for p in (range(8080, 8100) if port is None else [port]):
        try:
            server = http.server.ThreadingHTTPServer(('127.0.0.1', p), handler)
            break
        except OSError:
            continue
    if server is None:
        sys.exit('no free port between 8080 and 8099')
    print(f'The workstation is at http://localhost:{server.server_address[1]}/  (Ctrl+C stops the server)',
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == '__main__':
    main()
