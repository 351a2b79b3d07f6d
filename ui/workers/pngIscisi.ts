// Entry point of the PNG worker (started by the PNG decoder of the page or of a worker).

import { pngIscisiGirisi, type PngIstekIletisi } from '../sources/pngIscisiGirisi';

const kapsam = self as unknown as {
  onmessage: ((e: MessageEvent<PngIstekIletisi>) => void) | null;
  postMessage(ileti: unknown, aktar: Transferable[]): void;
};

kapsam.onmessage = (e) => {
  void pngIscisiGirisi(e.data, (ileti, aktar) => kapsam.postMessage(ileti, aktar));
};
