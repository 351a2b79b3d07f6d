// Starts one sticker worker: a module worker that Vite builds beside the page as "stickerIscisi".

export function stickerIscisiYap(): Worker {
  return new Worker(new URL('../workers/stickerIscisi.ts', import.meta.url), { type: 'module', name: 'stickerIscisi' });
}
