// A phone's network between a browser and a local server, for browsers whose automation offers
// no throttling of its own: a TCP proxy on 127.0.0.1 that holds every byte for half the round
// trip each way and lets bytes through each direction no faster than its rate, shared by all
// connections as a phone's one link is. `arrivals` lists [Date.now(), bytes] of what reached
// the browser.
import {connect, createServer} from 'node:net';

const kPiece = 16 * 1024;

class Link {
  constructor(bitsPerSecond, delayMs) {
    this.bytesPerMs = bitsPerSecond / 8 / 1000;
    this.delayMs = delayMs;
    this.freeAt = 0;
  }

  // Sends `chunk` to `socket` as the link would deliver it; `arrived` hears of each piece.
  // Each socket's pieces wait in a queue of their own, drained by one timer, so that they
  // reach it in order.
  carry(chunk, socket, arrived) {
    const queue = socket.hsQueue || (socket.hsQueue = {pieces: [], timer: null});
    for (let at = 0; at < chunk.length; at += kPiece) {
      const piece = chunk.subarray(at, at + kPiece);
      const start = Math.max(Date.now(), this.freeAt);
      this.freeAt = start + piece.length / this.bytesPerMs;
      queue.pieces.push({due: this.freeAt + this.delayMs, piece});
    }
    const drain = () => {
      queue.timer = null;
      while (queue.pieces.length && queue.pieces[0].due <= Date.now()) {
        const {piece} = queue.pieces.shift();
        if (!socket.destroyed) {
          socket.write(piece);
          arrived(piece.length);
        }
      }
      if (queue.pieces.length) {
        queue.timer = setTimeout(drain, Math.max(0, queue.pieces[0].due - Date.now()));
      }
    };
    if (!queue.timer) {
      drain();
    }
  }
}

// Listens on a free port; resolves to the server once it does. `speed` is {latency (ms, round
// trip), down, up (bits per second)}.
export function throttlingProxy(targetPort, speed) {
  const down = new Link(speed.down, speed.latency / 2);
  const up = new Link(speed.up, speed.latency / 2);
  const arrivals = [];
  const sockets = new Set();
  const server = createServer((client) => {
    const upstream = connect(targetPort, '127.0.0.1');
    sockets.add(client).add(upstream);
    client.on('data', (chunk) => up.carry(chunk, upstream, () => {}));
    upstream.on('data', (chunk) => down.carry(chunk, client, (n) => arrivals.push([Date.now(), n])));
    const end = () => {
      // What is still on the link is delivered first.
      const wait = Math.max(0, down.freeAt + down.delayMs - Date.now(), up.freeAt + up.delayMs - Date.now());
      setTimeout(() => {
        client.destroy();
        upstream.destroy();
        sockets.delete(client);
        sockets.delete(upstream);
      }, wait + 1);
    };
    for (const socket of [client, upstream]) {
      socket.on('end', end);
      socket.on('error', end);
    }
  });
  server.arrivals = arrivals;
  server.closeAll = () => {
    for (const socket of sockets) {
      socket.destroy();
    }
    server.close();
  };
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}
