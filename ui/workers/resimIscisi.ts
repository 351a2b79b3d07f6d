// Entry point of an image worker (started as a module worker by the page image codec's pool).

import { resimIscisiGirisi } from '../preflight/resimIscisiGirisi';
import type { ResimIsIletisi } from '../preflight/resimIsleri';

const kapsam = self as unknown as {
  onmessage: ((e: MessageEvent<ResimIsIletisi>) => void) | null;
  postMessage(ileti: unknown, aktar: Transferable[]): void;
};

kapsam.onmessage = (e) => {
  void resimIscisiGirisi(e.data, (ileti, aktar) => kapsam.postMessage(ileti, aktar));
};
