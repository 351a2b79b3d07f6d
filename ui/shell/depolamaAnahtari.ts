// One-time moves of storage keys from the program's earlier name. The move itself lives with the
// page's storage wrapper.

export { migrateStorageKey } from '../imposition/depolama';

/** The moves made at start-up, when local storage exists. */
export const ESKI_ANAHTARLAR: ReadonlyArray<readonly [yeni: string, eski: string]> = [
  ['velmarquin-paper-sizes', 'vesmarin-paper-sizes'],
  ['velmarquin-templates', 'vesmarin-templates'],
];
