// The id rule of stored sources, as the host applies it.

/** 1 to 64 characters of a-z, 0-9 and "-", the first not "-". */
export function gecerliKaynakKimligi(deger: unknown): deger is string {
  return typeof deger === 'string' && /^[a-z0-9][a-z0-9-]{0,63}$/.test(deger);
}
