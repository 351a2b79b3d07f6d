// How a rejected host call becomes an Error: the host's sentence (a string) as the message, an
// Error as it is, anything else the family's fallback text.

export function komutHatasi(hata: unknown, yedekMetin: string): Error {
  if (typeof hata === 'string') return new Error(hata);
  if (hata instanceof Error) return hata;
  return new Error(yedekMetin);
}
