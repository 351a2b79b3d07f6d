// Entry point of a barcode worker (started as a module worker by the barcode preparation's pool).

import { sembolIscisiGirisi, type BarkodIsIletisi } from '../fonts-vdp/sembolIscisiGirisi';

const kapsam = self as unknown as {
  onmessage: ((e: MessageEvent<BarkodIsIletisi>) => void) | null;
  postMessage(ileti: unknown, aktar: Transferable[]): void;
};

kapsam.onmessage = (e) => {
  void sembolIscisiGirisi(e.data, (ileti, aktar) => kapsam.postMessage(ileti, aktar));
};
