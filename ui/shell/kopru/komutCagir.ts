// The host-command call as the rest of the page uses it. The bridge module is loaded on first
// use, so pages and workers that never call the host never load it.

import type { InvokeSecenekleri, KomutArgumanlari } from './core';

export type KomutCagirici = (ad: string, argumanlar?: KomutArgumanlari, secenekler?: InvokeSecenekleri) => Promise<unknown>;

export const komutCagir: KomutCagirici = async (ad, argumanlar, secenekler) => {
  const { invoke } = await import('./core');
  return invoke(ad, argumanlar, secenekler);
};
