// The bridge object through which the page reaches the host. The desktop program injects it as a
// document-start user script (outside the page's security policy); the browser tests inject it
// with an init script that also carries the test host's token. A plain browser has none.

/** The global name of the bridge object. */
export const KOPRU_ADI = '__VELMARQUIN_KOPRU__';

export interface KopruNesnesi {
  /** The channel's path prefix on the page's own origin. */
  readonly kanal: string;
  /** Headers added to every call (the test host's token); absent in the desktop program. */
  readonly basliklar?: Readonly<Record<string, string>>;
  /** The maker's web addresses, present only when the host's build names them. */
  readonly servis?: string;
  readonly surum?: string;
  readonly indirme?: string;
}

/** The bridge object when the page runs inside the host, read anew at every call. */
export function kopruNesnesi(kok: unknown = globalThis): KopruNesnesi | null {
  if (typeof kok !== 'object' || kok === null) return null;
  const nesne = (kok as Record<string, unknown>)[KOPRU_ADI];
  if (typeof nesne !== 'object' || nesne === null) return null;
  const kanal = (nesne as { kanal?: unknown }).kanal;
  if (typeof kanal !== 'string' || !kanal.startsWith('/')) return null;
  return nesne as KopruNesnesi;
}
