// Reads the PNGs that Chromium and SDL_image write (8-bit RGB or RGBA, not interlaced) and
// compares two of them pixel by pixel.
import {inflateSync} from 'node:zlib';

function paeth(a, b, c) {
  const p = a + b - c;
  const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// {width, height, rgba}: rgba holds four bytes per pixel, rows top to bottom.
export function decodePng(bytes) {
  let offset = 8;
  let header = null;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      header = {width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8],
                colour: body[9], interlace: body[12]};
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    offset += length + 12;
  }
  const channels = {2: 3, 6: 4}[header.colour];
  if (header.depth !== 8 || !channels || header.interlace !== 0) {
    throw new Error(`unsupported PNG: depth ${header.depth}, colour type ${header.colour}`);
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = header.width * channels;
  const pixels = Buffer.alloc(stride * header.height);
  for (let y = 0; y < header.height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? pixels[(y - 1) * stride + x - channels] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      pixels[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  const rgba = Buffer.alloc(header.width * header.height * 4, 255);
  for (let i = 0; i < header.width * header.height; ++i) {
    pixels.copy(rgba, i * 4, i * channels, i * channels + 3);
    if (channels === 4) {
      rgba[i * 4 + 3] = pixels[i * channels + 3];
    }
  }
  return {width: header.width, height: header.height, rgba};
}

// Each pixel of `a` against the closest of `b`'s pixels at the same place or one pixel away
// (two rasterisers may round a texture coordinate to neighbouring texels): the mean of those
// closest differences (largest channel, 0 to 255) and the share of pixels where even the closest
// differs by more than `far`.
export function compareImages(a, b, far = 32) {
  if (a.width !== b.width || a.height !== b.height) {
    throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  }
  const {width, height} = a;
  let sum = 0;
  let farPixels = 0;
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const i = (y * width + x) * 4;
      let closest = 255;
      for (let dy = -1; dy <= 1 && closest > 0; ++dy) {
        for (let dx = -1; dx <= 1 && closest > 0; ++dx) {
          const [bx, by] = [x + dx, y + dy];
          if (bx < 0 || by < 0 || bx >= width || by >= height) {
            continue;
          }
          const j = (by * width + bx) * 4;
          const d = Math.max(Math.abs(a.rgba[i] - b.rgba[j]), Math.abs(a.rgba[i + 1] - b.rgba[j + 1]),
                             Math.abs(a.rgba[i + 2] - b.rgba[j + 2]));
          closest = Math.min(closest, d);
        }
      }
      sum += closest;
      if (closest > far) {
        ++farPixels;
      }
    }
  }
  return {meanDifference: sum / (width * height), farShare: farPixels / (width * height)};
}
