// One-time moves of storage keys from the program's earlier name.

import { tarayiciDeposu, type AnahtarDeposu } from '../imposition/depolama';

/**
 * When the old key holds a value: copies it to the new key only if that holds nothing, then
 * removes the old key either way. Nothing when the old key is empty. A storage error leaves both
 * keys as they were as far as the storage allows, and is swallowed.
 */
export function migrateStorageKey(yeniAnahtar: string, eskiAnahtar: string, depo: AnahtarDeposu = tarayiciDeposu): void {
  try {
    const eski = depo.getItem(eskiAnahtar);
    if (eski === null) return;
    if (depo.getItem(yeniAnahtar) === null) depo.setItem(yeniAnahtar, eski);
    depo.removeItem(eskiAnahtar);
  } catch {
    // storage off or full: start-up goes on
  }
}

/** The moves made at start-up, when local storage exists. */
export const ESKI_ANAHTARLAR: ReadonlyArray<readonly [yeni: string, eski: string]> = [
  ['velmarquin-paper-sizes', 'vesmarin-paper-sizes'],
  ['velmarquin-templates', 'vesmarin-templates'],
];
