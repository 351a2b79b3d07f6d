// Entry point of the nesting worker: one layout per run.

import { dizimIscisiGirisi, type DizimIstegi } from '../cutting/dizimIscisiGirisi';

const kapsam = self as unknown as {
  onmessage: ((e: MessageEvent<DizimIstegi>) => void) | null;
  postMessage(ileti: unknown): void;
};

kapsam.onmessage = (e) => dizimIscisiGirisi(e.data, (yanit) => kapsam.postMessage(yanit));
