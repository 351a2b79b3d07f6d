// Entry point of a sticker worker: knife traces of images, one per message.

import { stickerIscisiGirisi, type IzIstekIletisi } from '../cutting/stickerIscisiGirisi';

const kapsam = self as unknown as {
  onmessage: ((e: MessageEvent<IzIstekIletisi>) => void) | null;
  postMessage(ileti: unknown): void;
};

kapsam.onmessage = (e) => stickerIscisiGirisi(e.data, (yanit) => kapsam.postMessage(yanit));
