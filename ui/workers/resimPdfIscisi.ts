// Entry point of an image-to-PDF worker (started as a module worker by the intake's pool).

import { resimPdfIscisiGirisi, type ResimPdfIstekIletisi } from '../sources/resimPdfIscisiGirisi';

const kapsam = self as unknown as {
  onmessage: ((e: MessageEvent<ResimPdfIstekIletisi>) => void) | null;
  postMessage(ileti: unknown, aktar: Transferable[]): void;
};

kapsam.onmessage = (e) => {
  void resimPdfIscisiGirisi(e.data, (ileti, aktar) => kapsam.postMessage(ileti, aktar));
};
